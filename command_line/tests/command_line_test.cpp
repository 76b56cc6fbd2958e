// --help and --version: which command lines they answer, what they write,
// and that every other command line is left to the program.
#include "command_line/command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace console {
namespace {

// Two programs as they hand themselves in: the answers are theirs alone.
constexpr ProgramInfo kPrograms[] = {
    {"first", "Usage: first [--help | --version]\n\nDesigns nothing.\n", "1.2.3"},
    {"SECOND", "Usage: SECOND NAME\n", "0.9"},
};

std::optional<int32_t> answer(const ProgramInfo& program, std::vector<const char*> arguments,
                              std::string& shown) {
  std::ostringstream out;
  const auto status = answer_standard_option(program, arguments, out);
  shown = out.str();
  return status;
}

TEST(StandardOptions, AnswersWithTheProgramsOwnNameHelpAndVersion) {
  EXPECT_EQ(suite_version(), FDS_PROJECT_VERSION);
  for (const ProgramInfo& program : kPrograms) {
    std::string shown;
    EXPECT_EQ(answer(program, {"--version"}, shown), 0);
    EXPECT_EQ(shown, std::string(program.name) + " (digital filter design suite) " +
                         std::string(program.version) + "\n");
    EXPECT_EQ(answer(program, {"--help"}, shown), 0);
    EXPECT_EQ(shown, program.help);
  }
}

TEST(StandardOptions, OtherCommandLinesAreLeftToTheProgram) {
  const std::vector<std::vector<const char*>> command_lines = {
      {},           // the dialogue programs' usual start
      {"LINPLOT"},  // GRAPH's plot name
      {"--helpme"}, {"-help"}, {"--Version"},
      {"-"},        {""},      {"LINPLOT", "--help"},  // only the first argument is an option
  };
  for (const ProgramInfo& program : kPrograms) {
    for (const auto& arguments : command_lines) {
      std::string shown;
      EXPECT_EQ(answer(program, arguments, shown), std::nullopt)
          << program.name << " " << (arguments.empty() ? "(none)" : arguments[0]);
      EXPECT_EQ(shown, "");
    }
  }
}

// A stream whose every write fails, as standard output on a full disk.
class FullDisk : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(StandardOptions, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    FullDisk disk;
    std::ostream out(&disk);
    const std::vector<const char*> arguments = {option};
    EXPECT_EQ(answer_standard_option(kPrograms[0], arguments, out), 5) << option;
  }
}

}  // namespace
}  // namespace console
