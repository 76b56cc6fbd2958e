// filter.dat's records and the writing of every filter file: a name not
// taken or a regular file replaced whole, a FIFO or a device written into
// in place, a folder refused with its name on the console.
#include "filter_file/writer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "console/tests/test_support.hpp"
#include "filter_file/tests/fifo_target.hpp"

namespace {

namespace fs = std::filesystem;
using console::testing::file_text;
using console::testing::write_text_file;

// filter.dat's records, formatted once: the file's bytes, and the values
// they hold.
TEST(CoefficientRecords, HoldTheFileBytesAndTheirValues) {
  const std::vector<float> h = {0.15005272f, -0.45015812f, 1.0f, 0.0f, 3.0e-9f, -1234.5678f, 7.0e-12f};
  const filter_file::CoefficientRecords records = filter_file::coefficient_records(h);
  std::string expected;
  for (std::size_t k = 0; k < h.size(); ++k) {
    const std::string form = console::list_real_form(h[k]);
    expected += "  " + form + "\r\n";
    EXPECT_EQ(records.values[k], std::strtod(form.c_str(), nullptr)) << form;
  }
  EXPECT_EQ(records.text, expected);
}

class FilterFileWriting : public console::testing::TempDirTest {};

mode_t mode_of(const char* name) {
  struct stat info {};
  return ::lstat(name, &info) == 0 ? info.st_mode : 0;
}

// A regular file is replaced whole and keeps its permissions; a name not
// taken is created. A FIFO and a link to a character device are written
// into and stay what they are: renaming a new file over them would take
// the pipe from its reader, or (as root) /dev/null from every process.
TEST_F(FilterFileWriting, OnlyARegularFileIsReplacedAndAStreamIsWrittenInPlace) {
  const std::vector<float> h = {0.25f, 0.5f, 0.25f};
  const filter_file::CoefficientRecords records = filter_file::coefficient_records(h);
  std::string error;

  write_text_file("filter.dat", "  old\r\n");
  ::chmod("filter.dat", 0640);
  ASSERT_TRUE(filter_file::write_filter_file("filter.dat", records.text, error)) << error;
  EXPECT_EQ(file_text("filter.dat"), records.text);
  EXPECT_EQ(mode_of("filter.dat") & 07777, 0640u);
  ASSERT_TRUE(filter_file::write_filter_file("new.dat", records.text, error)) << error;
  EXPECT_EQ(file_text("new.dat"), records.text);

  filter_file::testing::FifoTarget fifo("pipe.dat");
  ASSERT_TRUE(fifo.made());
  EXPECT_TRUE(filter_file::write_filter_file("pipe.dat", records.text, error)) << error;
  EXPECT_EQ(fifo.text(), records.text);
  EXPECT_TRUE(fifo.still_a_fifo());

  fs::create_symlink("/dev/null", "null.dat");
  EXPECT_TRUE(filter_file::write_filter_file("null.dat", records.text, error)) << error;
  EXPECT_TRUE(S_ISLNK(mode_of("null.dat")));
  EXPECT_TRUE(S_ISCHR(mode_of("/dev/null")));
}

// A target that cannot be written is told on the console with its name and
// why, the run ends with status 5, and the folder in its place stays.
TEST_F(FilterFileWriting, AFolderInThePlaceOfTheFileIsToldAndKept) {
  fs::create_directory("filter.dat");
  const console::testing::ScriptRun run = console::testing::run_script(
      [](console::Console& c) {
        filter_file::write_coefficient_file(c, filter_file::coefficient_records(std::vector<float>{1.0f}),
                                            "filter.dat");
      },
      "");
  EXPECT_EQ(run.status, console::kStatusWriteFailed);
  EXPECT_NE(run.screen.find("Cannot write \"filter.dat\": it is a folder"), std::string::npos) << run.screen;
  EXPECT_TRUE(fs::is_directory("filter.dat"));
}

}  // namespace
