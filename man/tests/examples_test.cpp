// The worked examples a newcomer copies from the README and the manual
// pages: each piped answer line must still complete a design with the
// program as it is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "man/tests/shell_run.hpp"

namespace {

using console::testing::file_text;
using suite::testing::quoted;
using suite::testing::run_shell;

struct Example {
  std::string where;
  std::string answers;  // the printf format, as typed
  std::string program;
};

// Lines of the form  printf '...' | PROGRAM  (the README starts the
// program through ./run; a manual page writes the backslash as \(rs).
std::vector<Example> examples_in(const std::string& file) {
  std::vector<Example> found;
  const std::regex line_form(R"(printf '([^']*)' \| (\./run )?(narvok|dravon|tormesk|selvani|iirdesign)\b)");
  std::istringstream lines(file_text(std::string(FDS_SOURCE_DIR) + "/" + file));
  int32_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::smatch m;
    if (!std::regex_search(line, m, line_form)) continue;
    const std::string answers = std::regex_replace(m[1].str(), std::regex(R"(\\\(rs)"), "\\");
    found.push_back({file + ":" + std::to_string(number), answers, m[3].str()});
  }
  return found;
}

// What a completed design leaves behind.
std::string design_file(const std::string& program) {
  return program == "narvok" || program == "dravon" ? "filter.dat" : program + ".log";
}

class WorkedExamples : public console::testing::TempDirTest {};

TEST_F(WorkedExamples, EveryPipedExampleCompletesADesign) {
  std::vector<Example> examples = examples_in("README.md");
  const std::size_t in_readme = examples.size();
  for (const char* page : {"narvok", "dravon", "tormesk", "selvani", "iirdesign"}) {
    const auto more = examples_in(std::string("man/") + page + ".1.in");
    EXPECT_EQ(more.size(), 1u) << page << ".1.in: one example expected";
    examples.insert(examples.end(), more.begin(), more.end());
  }
  EXPECT_GE(in_readme, 4u) << "the README shows an example for each designer";

  for (const Example& e : examples) {
    const auto run =
        run_shell("printf " + quoted(e.answers) + " | " + quoted(console::testing::program_path(e.program)));
    EXPECT_EQ(run.status, 0) << e.where << "\n" << run.out << run.err;
    const std::string file = "work/" + design_file(e.program);
    EXPECT_TRUE(console::testing::file_exists(file)) << e.where << ": no " << file;
    if (e.program == "iirdesign")
      EXPECT_NE(run.out.find("AP and AS met over every band"), std::string::npos) << e.where;
    else if (e.program == "tormesk" || e.program == "selvani")
      EXPECT_NE(file_text(file).find("Filter Section Number:  1"), std::string::npos) << e.where;
    else
      EXPECT_NE(run.out.find("The Design is Completed"), std::string::npos) << e.where;
  }
}

// Lines that start a designer with options: "PROGRAM --..." (the README
// may start it through ./run; a manual page writes each dash as \-).
std::vector<Example> command_lines_in(const std::string& file) {
  std::vector<Example> found;
  const std::regex line_form(R"(^(\./run )?(narvok|dravon|tormesk|selvani) (--.*)$)");
  std::istringstream lines(file_text(std::string(FDS_SOURCE_DIR) + "/" + file));
  int32_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    std::smatch m;
    if (!std::regex_match(line, m, line_form)) continue;
    if (m[3].str().starts_with("--help") || m[3].str().starts_with("--version")) continue;
    found.push_back({file + ":" + std::to_string(number), m[3].str(), m[2].str()});
  }
  return found;
}

std::string command(const Example& e) {
  std::string line = quoted(console::testing::program_path(e.program));
  std::istringstream words(e.answers);
  for (std::string word; words >> word;) {
    if (word == "#") break;  // a comment after the command
    line += " " + suite::testing::quoted(word);
  }
  return line;
}

// Every command line shown designs, and each manual page's first one is
// its piped example again: the same files, byte for byte.
TEST_F(WorkedExamples, EveryCommandLineDesignsAndEachPageShowsThePipedDesignAgain) {
  std::vector<Example> all = command_lines_in("README.md");
  EXPECT_GE(all.size(), 4u) << "the README shows the command line of each designer";
  for (const char* page : {"narvok", "dravon", "tormesk", "selvani"}) {
    const std::string file = std::string("man/") + page + ".1.in";
    const auto shown = command_lines_in(file);
    ASSERT_FALSE(shown.empty()) << file << ": no command line";
    all.insert(all.end(), shown.begin(), shown.end());

    const Example piped = examples_in(file).at(0);
    const auto dialogue = run_shell("printf " + quoted(piped.answers) + " | " +
                                    quoted(console::testing::program_path(piped.program)));
    ASSERT_EQ(dialogue.status, 0) << file;
    std::vector<std::pair<std::string, std::string>> dialogue_files;
    for (const auto& entry : std::filesystem::directory_iterator("work"))
      dialogue_files.emplace_back(entry.path().filename().string(), file_text(entry.path().string()));
    const auto twin = run_shell(command(shown.front()));
    ASSERT_EQ(twin.status, 0) << shown.front().where << "\n" << twin.err;
    for (const auto& [name, text] : dialogue_files) {
      EXPECT_TRUE(file_text("work/" + name) == text) << shown.front().where << ": " << name << " differs";
    }
  }
  for (const Example& e : all) {
    const auto run = run_shell(command(e));
    EXPECT_EQ(run.status, 0) << e.where << "\n" << run.err;
    EXPECT_FALSE(suite::testing::work_files().empty()) << e.where << ": nothing written";
  }
}

}  // namespace
