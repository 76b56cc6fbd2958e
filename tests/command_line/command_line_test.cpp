// The command lines of the four designers against their dialogues: for a
// table of designs (every filter type, window, band count and both IIR
// programs) the options write the very files that the piped answers of the
// same design write, byte for byte; a design in Hz is its normalised twin;
// and an option the program cannot take is a usage error that names it
// and writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using console::testing::file_text;
using console::testing::program_path;
using console::testing::write_text_file;

// Wraps one word in single quotes for the shell, where nothing inside them is expanded. A quote
// within the word closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. An empty word becomes '', which still reaches the program as an argument of its own.
std::string quoted(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What one run left behind, read back by run_in after the program has ended. The status stays -1
// when the shell did not exit normally, a value that no test expects. The files are held as whole
// texts, so two runs, or a run and kOldFiles, can be compared with a single ==.
struct ProgramRun {
  int status = -1;
  std::string out, err;
  std::map<std::string, std::string> files;  // every file left in the folder, by name
};

// Runs the program in a fresh folder `folder`, holding only the files of
// `before`, with `arguments`, or with `answers` piped in when there are none.
ProgramRun run_in(const std::string& folder, const std::string& program,
                  const std::vector<std::string>& arguments, const std::string& answers = "",
                  const std::map<std::string, std::string>& before = {}) {
  // The folder is emptied first, so whatever is found in it afterwards is either from `before` or
  // was written by this very run. Tests can therefore use one folder name for run after run.
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, text] : before) write_text_file(folder + "/" + name, text);
  // The input and the two captured streams lie beside the folder, not in it, or they would show up
  // among the program's files below. With no answers the input is an empty file, so a program that
  // reads meets end of file at once instead of waiting at a terminal.
  write_text_file(folder + ".in", answers);
  // The cd happens in the shell that system starts, so the test's own directory stays put. The
  // redirections belong to the program after the &&, hence they are resolved inside the folder and
  // need the leading ../. The program's path is also looked up from there and has to hold from
  // inside the folder. The folder name goes in unquoted and must be a plain word.
  std::string line = "cd " + folder + " && " + quoted(program_path(program));
  for (const std::string& a : arguments) line += " " + quoted(a);
  line += " < ../" + folder + ".in > ../" + folder + ".out 2> ../" + folder + ".err";
  const int status = std::system(line.c_str());
  ProgramRun run;
  // system returns a wait status, not the exit code, so it has to be unpacked before it can be
  // compared with 0, 1, 2 or 4. The shell passes on the status of its last command: the program's,
  // or that of the cd if it failed and the program did not start.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = file_text(folder + ".out");
  run.err = file_text(folder + ".err");
  // The listing comes in no fixed order; the map sorts it by name, which the comparisons of names
  // rely on. Subfolders are not entered: each entry is read as a plain file.
  for (const auto& entry : fs::directory_iterator(folder)) {
    run.files[entry.path().filename().string()] = file_text(entry.path().string());
  }
  return run;
}

// Ends every line with a newline, the last one too, so the final answer is entered like the
// others. An empty string is a bare Enter: answers({"", "4"}) gives "\n4\n".
std::string answers(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// One design told twice, as options and as typed answers. The two must be changed together, for
// the test has no other source for the expected text. The keys of `files` are also the complete
// list of what the command line may leave in its folder, so an entry forgotten here fails the test
// just as a file not written does.
struct Twin {
  std::string name;
  std::string program;
  std::vector<std::string> arguments;
  std::string answers;  // the same design piped into the dialogue
  // The files the command line writes, each with the dialogue's file it
  // must equal.
  std::map<std::string, std::string> files;
};

// Both sides write the plots under the same names, so each name maps to itself. These entries
// belong to the twins that pass --plots, whose dialogue answers ask for the plots with 3.
const std::map<std::string, std::string> kPlots = {
    {"LINPLOT.DAT", "LINPLOT.DAT"}, {"LOGPLOT.DAT", "LOGPLOT.DAT"}, {"PHAPLOT.DAT", "PHAPLOT.DAT"}};

// Joins two file lists. The first is taken by value, so the shared lists of twins() stay as they
// are and calls can be nested to add plots and then a log. On a name held by both, insert keeps
// the first list's entry.
std::map<std::string, std::string> with(std::map<std::string, std::string> files,
                                        const std::map<std::string, std::string>& more) {
  files.insert(more.begin(), more.end());
  return files;
}

// narvok's answers: key, plot type (4 none, or 3 both and 3 both magnitude
// plots), log, filter type, window, length, cutoffs, the window's values,
// 0 to quit. dravon's: key, plots, log, 1, length, bands, edges,
// amplitudes, weights, 0. tormesk's and selvani's: Enter, type, edges,
// FS, AS, AP, 0.
std::vector<Twin> twins() {
  const std::map<std::string, std::string> dat = {{"filter.dat", "filter.dat"}};
  const std::map<std::string, std::string> sos = {{"filter.sos", "filter.sos"}};
  return {
      {"narvok_lowpass_rectangular_log",
       "narvok",
       {"--type", "lowpass", "--window", "rectangular", "--length", "21", "--cutoff", "0.25", "--log"},
       answers({"", "4", "1", "1", "1", "21", ".25", "0"}),
       with(dat, {{"narvok.LOG", "narvok.LOG"}})},
      {"narvok_highpass_triangular_even_plots",
       "narvok",
       {"--type", "highpass", "--window", "triangular", "--length", "20", "--cutoff", ".3", "--plots"},
       answers({"", "3", "3", "0", "2", "2", "20", ".3", "0"}),
       with(dat, kPlots)},
      {"narvok_bandpass_hamming_log_plots",
       "narvok",
       {"--type=bandpass", "--window=hamming", "--length=64", "--band=0.1,0.3", "--log", "--plots"},
       answers({"", "3", "3", "1", "3", "3", "64", ".1", ".3", "0"}),
       with(with(dat, kPlots), {{"narvok.LOG", "narvok.LOG"}})},
      {"narvok_bandstop_general_hamming_log",
       "narvok",
       {"--type", "bandstop", "--window", "general-hamming", "--alpha", "0.6", "--length", "33", "--band",
        "0.15,0.35", "--log"},
       answers({"", "4", "1", "4", "4", "33", ".15", ".35", ".6", "0"}),
       with(dat, {{"narvok.LOG", "narvok.LOG"}})},
      {"narvok_lowpass_hann_output",
       "narvok",
       {"--type", "lowpass", "--window", "hann", "--length", "50", "--cutoff", "0.2", "--output", "hann50"},
       answers({"", "4", "0", "1", "5", "50", ".2", "0"}),
       {{"hann50.dat", "filter.dat"}}},
      // Kaiser's estimate for 60 dB across 0.05: 74, made odd for a
      // highpass (75), raised to 77 where both bands 0.025 from the cutoff
      // reach 60 dB.
      {"narvok_highpass_kaiser_estimate_log",
       "narvok",
       {"--type", "highpass", "--window", "kaiser", "--attenuation", "60", "--transition", "0.05", "--cutoff",
        "0.3", "--log"},
       answers({"", "4", "1", "2", "6", "77", ".3", "60.", "0"}),
       with(dat, {{"narvok.LOG", "narvok.LOG"}})},
      {"narvok_lowpass_kaiser_length",
       "narvok",
       {"--type", "lowpass", "--window", "kaiser", "--attenuation", "45.5", "--length", "51", "--cutoff",
        "0.2"},
       answers({"", "4", "0", "1", "6", "51", ".2", "45.5", "0"}),
       dat},
      // The smallest Chebyshev window reaching 50 dB at width 0.1: 22.
      {"narvok_bandpass_chebyshev_smallest_plots_log",
       "narvok",
       {"--type", "bandpass", "--window", "chebyshev", "--ripple", "50", "--transition", "0.1", "--band",
        "0.15,0.3", "--plots", "--log"},
       answers({"", "3", "3", "1", "3", "7", "22", ".15", ".3", "50.", ".1", "0"}),
       with(with(dat, kPlots), {{"narvok.LOG", "narvok.LOG"}})},
      {"narvok_bandstop_chebyshev_length",
       "narvok",
       {"--type", "bandstop", "--window", "chebyshev", "--ripple", "40", "--transition", "0.08", "--length",
        "40", "--band", "0.15,0.3"},
       answers({"", "4", "0", "4", "7", "40", ".15", ".3", "40.", ".08", "0"}),
       dat},

      {"dravon_two_bands_log",
       "dravon",
       {"--length", "31", "--band", "0,0.2,1", "--band", "0.25,0.5,0", "--log"},
       answers({"", "4", "1", "1", "31", "2", "0", ".2", ".25", ".5", "1.", "0", "1.", "1.", "0"}),
       with(dat, {{"dravon.LOG", "dravon.LOG"}})},
      {"dravon_three_bands_even_plots",
       "dravon",
       {"--length", "40", "--band", "0,0.1,0,10", "--band", "0.15,0.35,1", "--band", "0.4,0.5,0", "--plots"},
       answers({"", "3", "3", "0", "1", "40", "3", "0", ".1", ".15", ".35", ".4", ".5", "0", "1.", "0", "10.",
                "1.", "1."}) +
           "0\n",
       with(dat, kPlots)},
      {"dravon_four_bands_output_log",
       "dravon",
       {"--length", "61", "--band", "0,0.1,1", "--band", "0.15,0.2,0,5", "--band", "0.25,0.35,1", "--band",
        "0.4,0.5,0,5", "--output", "four", "--log"},
       answers({"",   "4",  "1",  "1", "61", "4", "0",  ".1", ".15", ".2", ".25", ".35",
                ".4", ".5", "1.", "0", "1.", "0", "1.", "5.", "1.",  "5.", "0"}),
       {{"four.dat", "filter.dat"}, {"dravon.LOG", "dravon.LOG"}}},
      {"dravon_five_bands_longest_log_plots",
       "dravon",
       {"--length", "128", "--band", "0,0.1,0,10", "--band", "0.12,0.2,1", "--band", "0.22,0.3,0,3", "--band",
        "0.32,0.4,0.5", "--band", "0.42,0.5,0,2", "--log", "--plots"},
       answers({"",   "3",   "3",  "1", "1",  "128", "5",  "0", ".1",  ".12", ".2", ".22", ".3", ".32",
                ".4", ".42", ".5", "0", "1.", "0",   ".5", "0", "10.", "1.",  "3.", "1.",  "2.", "0"}),
       with(with(dat, kPlots), {{"dravon.LOG", "dravon.LOG"}})},

      {"tormesk_lowpass_log",
       "tormesk",
       {"--type", "lowpass", "--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "40", "--ap", "1",
        "--log"},
       answers({"", "1", "2000", "1000", "10000", "40", "1", "0"}),
       with(sos, {{"tormesk.log", "tormesk.log"}})},
      {"tormesk_highpass",
       "tormesk",
       {"--type", "highpass", "--ws", "1000", "--wp", "2000", "--fs", "10000", "--as", "50", "--ap", "0.5"},
       answers({"", "2", "1000", "2000", "10000", "50", ".5", "0"}),
       sos},
      {"tormesk_bandpass_output_log",
       "tormesk",
       {"--type", "bandpass", "--ws", "1000,4000", "--wp", "1500,3000", "--fs", "20000", "--as", "40", "--ap",
        "1", "--output", "bp", "--log"},
       answers({"", "3", "1000", "4000", "1500", "3000", "20000", "40", "1", "0"}),
       {{"bp.sos", "filter.sos"}, {"tormesk.log", "tormesk.log"}}},
      {"tormesk_bandstop",
       "tormesk",
       {"--type", "bandstop", "--ws", "1500,3000", "--wp", "1000,4000", "--fs", "20000", "--as", "30", "--ap",
        "2"},
       answers({"", "4", "1500", "3000", "1000", "4000", "20000", "30", "2", "0"}),
       sos},
      {"selvani_lowpass",
       "selvani",
       {"--type", "lowpass", "--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "40", "--ap", "1"},
       answers({"", "1", "2000", "1000", "10000", "40", "1", "0"}),
       sos},
      {"selvani_highpass_log",
       "selvani",
       {"--type", "highpass", "--ws", "1000", "--wp", "2000", "--fs", "10000", "--as", "50", "--ap", "0.5",
        "--log"},
       answers({"", "2", "1000", "2000", "10000", "50", ".5", "0"}),
       with(sos, {{"selvani.log", "selvani.log"}})},
      {"selvani_bandpass_log",
       "selvani",
       {"--type", "bandpass", "--ws", "1000,4000", "--wp", "1500,3000", "--fs", "20000", "--as", "40", "--ap",
        "1", "--log"},
       answers({"", "3", "1000", "4000", "1500", "3000", "20000", "40", "1", "0"}),
       with(sos, {{"selvani.log", "selvani.log"}})},
      {"selvani_bandstop_output",
       "selvani",
       {"--type", "bandstop", "--ws", "1500,3000", "--wp", "1000,4000", "--fs", "20000", "--as", "30", "--ap",
        "2", "--output", "notch"},
       answers({"", "4", "1500", "3000", "1000", "4000", "20000", "30", "2", "0"}),
       {{"notch.sos", "filter.sos"}}},
  };
}

// The tests hand run_in relative folder names such as "bad" or "json", so these lie in the current
// directory, which must be writable and must not change while a test runs.
class CommandLine : public console::testing::TempDirTest {};

// What an earlier design left: a command line that designs nothing leaves
// it as it was (a log is not moved to .BAK either).
const std::map<std::string, std::string> kOldFiles = {{"filter.dat", "old\r\n"},
                                                      {"filter.sos", "old\r\n"},
                                                      {"narvok.LOG", "old log\r\n"},
                                                      {"dravon.LOG", "old log\r\n"},
                                                      {"tormesk.log", "old log\r\n"}};

// The command line writes exactly the files named, each equal to the
// dialogue's, and says nothing of screens: no form feed, no escape.
TEST_F(CommandLine, WritesTheDialoguesFilesByteForByte) {
  for (const Twin& twin : twins()) {
    // All rows fail at the same source lines, so the trace is what tells which twin a failure
    // belongs to.
    SCOPED_TRACE(twin.name);
    const ProgramRun dialogue = run_in("dialogue", twin.program, {}, twin.answers);
    // The dialogue talks on standard output, so that is what is shown if it fails. An ASSERT
    // leaves the whole test, not just this row: the twins after it are then not run.
    ASSERT_EQ(dialogue.status, 0) << dialogue.out;
    // No answers are given, so the input is empty: a command line that still asked a question
    // would get end of file for its answer.
    const ProgramRun command = run_in("command", twin.program, twin.arguments);
    ASSERT_EQ(command.status, 0) << command.err;
    EXPECT_EQ(command.err, "");
    EXPECT_EQ(command.out.find_first_of("\f\x1b"), std::string::npos) << command.out;
    // Both lists of names come out of a std::map and are sorted alike, so they can be compared as
    // they stand. The comparison works both ways: a missing file and a surplus one each make it
    // fail.
    std::vector<std::string> written;
    for (const auto& [name, text] : command.files) written.push_back(name);
    std::vector<std::string> expected;
    for (const auto& [name, from] : twin.files) expected.push_back(name);
    EXPECT_EQ(written, expected);
    // The EXPECT above lets the test go on, and at(name) below would throw for a file that was not
    // written. Skipping the row keeps the other twins running.
    if (written != expected) continue;
    for (const auto& [name, from] : twin.files) {
      // Only the files the twin names are looked for on the dialogue's side; others it leaves,
      // such as a log that the command line was not asked for, do not matter. The count comes
      // first because at(from) throws on a name that is not there.
      ASSERT_EQ(dialogue.files.count(from), 1u) << from;
      // Compared inside EXPECT_TRUE, so that a failure prints the two names and not both files in
      // full.
      EXPECT_TRUE(command.files.at(name) == dialogue.files.at(from)) << name << " differs from " << from;
    }
  }
}

// In Hz (--fs for the FIR programs, --unit hz for the IIR programs) a
// design is the one of its twin in the dialogue's own units.
TEST_F(CommandLine, HzDesignsEqualTheirNormalisedTwins) {
  const double two_pi = 2.0 * 3.14159265358979323846;
  // Turns Hz into the angular frequency that tormesk and selvani take without --unit hz. Seventeen
  // significant digits are enough to bring a double back exactly, so the program reads the very
  // number computed here; with fewer, the low digits of the design could drift and the files
  // differ. The longest such text has 24 characters, well within the 40.
  const auto rad = [two_pi](double hz) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", two_pi * hz);
    return std::string(text);
  };
  // For the FIR programs every frequency is divided by --fs, the transition width included: 200 /
  // 1000 = 0.2 and 50 / 1000 = 0.05, or 7200 / 48000 = 0.15 and 4800 / 48000 = 0.1. Amplitudes,
  // weights, ripples and attenuations are the same in both lists. For the IIR programs --fs itself
  // is a frequency too and is scaled along with the edges.
  const struct {
    std::string program;
    std::vector<std::string> hz, normalised;
  } cases[] = {
      {"narvok",
       {"--type", "lowpass", "--window", "kaiser", "--attenuation", "60", "--fs", "1000", "--cutoff", "200",
        "--transition", "50", "--log"},
       {"--type", "lowpass", "--window", "kaiser", "--attenuation", "60", "--cutoff", "0.2", "--transition",
        "0.05", "--log"}},
      {"narvok",
       {"--type", "bandstop", "--window", "chebyshev", "--ripple", "45", "--fs", "48000", "--band",
        "7200,14400", "--transition", "4800", "--plots"},
       {"--type", "bandstop", "--window", "chebyshev", "--ripple", "45", "--band", "0.15,0.3", "--transition",
        "0.1", "--plots"}},
      {"dravon",
       {"--fs", "48000", "--length", "auto", "--band", "0,9600,1,ripple=0.5", "--band",
        "12000,24000,0,attenuation=50", "--log"},
       {"--length", "auto", "--band", "0,0.2,1,ripple=0.5", "--band", "0.25,0.5,0,attenuation=50", "--log"}},
      {"dravon",
       {"--fs", "8000", "--length", "40", "--band", "0,800,0,10", "--band", "1200,2800,1", "--band",
        "3200,4000,0", "--plots"},
       {"--length", "40", "--band", "0,0.1,0,10", "--band", "0.15,0.35,1", "--band", "0.4,0.5,0", "--plots"}},
      {"tormesk",
       {"--unit", "hz", "--type", "lowpass", "--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "40",
        "--ap", "1", "--log"},
       {"--type", "lowpass", "--ws", rad(2000), "--wp", rad(1000), "--fs", rad(10000), "--as", "40", "--ap",
        "1", "--log"}},
      {"selvani",
       {"--unit=hz", "--type", "bandstop", "--ws", "1500,3000", "--wp", "1000,4000", "--fs", "20000", "--as",
        "30", "--ap", "2", "--log"},
       {"--type", "bandstop", "--ws", rad(1500) + "," + rad(3000), "--wp", rad(1000) + "," + rad(4000),
        "--fs", rad(20000), "--as", "30", "--ap", "2", "--log"}},
  };
  for (const auto& c : cases) {
    // The second word only serves as a label to tell rows of one program apart: "lowpass" for the
    // first row, "48000" for a dravon one. Each row needs at least two words for it.
    SCOPED_TRACE(c.program + " " + c.hz[1]);
    const ProgramRun hz = run_in("hz", c.program, c.hz);
    const ProgramRun normalised = run_in("normalised", c.program, c.normalised);
    ASSERT_EQ(hz.status, 0) << hz.err;
    ASSERT_EQ(normalised.status, 0) << normalised.err;
    // The text on standard output must match as well, so it may not show which unit the design was
    // given in.
    EXPECT_EQ(hz.out, normalised.out);
    // Every row asks for --log or --plots, so there is at least one file beside the filter itself.
    // The floor also keeps the next check from passing on two empty folders.
    EXPECT_GE(hz.files.size(), 2u);
    EXPECT_TRUE(hz.files == normalised.files);
  }
}

// Each bad command line ends with status 2 before anything is written (a
// file of the same name already there stays as it was), names the option
// on standard error and says nothing on standard output.
TEST_F(CommandLine, BadOptionsNameTheOptionAndWriteNothing) {
  const std::vector<std::string> narvok = {"--type", "lowpass", "--window", "hamming", "--length", "21"};
  const auto plus = [](std::vector<std::string> base, std::initializer_list<std::string> more) {
    base.insert(base.end(), more);
    return base;
  };
  const std::vector<std::string> iir = {"--type", "lowpass", "--fs", "10000", "--as", "40", "--ap", "1"};
  const std::vector<std::string> bands = {"--band", "0,0.2,1", "--band", "0.25,0.5,0"};
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string option;
  } cases[] = {
      {"narvok", plus(narvok, {"--cutoff", "0.5"}), "--cutoff"},
      {"narvok", plus(narvok, {"--cutoff", "0"}), "--cutoff"},
      {"narvok", plus(narvok, {"--cutoff", "60"}), "--cutoff"},
      {"narvok", plus(narvok, {"--cutoff", "0.2x"}), "--cutoff"},
      {"narvok", plus(narvok, {"--band", "0.1,0.2"}), "--band"},
      {"narvok", {"--type", "bandpass", "--window", "hann", "--length", "21", "--band", "0.3,0.2"}, "--band"},
      {"narvok", {"--type", "bandpass", "--window", "hann", "--length", "21", "--band", "0.3"}, "--band"},
      {"narvok", {"--type", "notch", "--window", "hann", "--length", "21", "--cutoff", "0.2"}, "--type"},
      {"narvok",
       {"--type", "lowpass", "--window", "blackman", "--length", "21", "--cutoff", "0.2"},
       "--window"},
      {"narvok", {"--type", "lowpass", "--length", "21", "--cutoff", "0.2"}, "--window"},
      {"narvok", {"--type", "lowpass", "--window", "hann", "--cutoff", "0.2"}, "--length"},
      {"narvok", {"--type", "lowpass", "--window", "hann", "--length", "2", "--cutoff", "0.2"}, "--length"},
      {"narvok",
       {"--type", "highpass", "--window", "hann", "--length", "1024", "--cutoff", "0.2"},
       "--length"},
      {"narvok",
       {"--type", "bandpass", "--window", "hann", "--length", "3", "--band", "0.1,0.2"},
       "--length"},
      {"narvok", plus(narvok, {"--cutoff", "0.2", "--alpha", "0.5"}), "--alpha"},
      {"narvok",
       {"--type", "lowpass", "--window", "general-hamming", "--length", "21", "--cutoff", "0.2"},
       "--alpha"},
      {"narvok",
       {"--type", "lowpass", "--window", "general-hamming", "--alpha", "1.5", "--length", "21", "--cutoff",
        "0.2"},
       "--alpha"},
      {"narvok",
       {"--type", "lowpass", "--window", "kaiser", "--attenuation", "80", "--length", "21", "--cutoff",
        "0.2"},
       "--attenuation"},
      {"narvok",
       {"--type", "lowpass", "--window", "kaiser", "--attenuation", "60", "--cutoff", "0.2"},
       "--transition"},
      {"narvok",
       {"--type", "lowpass", "--window", "chebyshev", "--ripple", "4", "--transition", "0.1", "--cutoff",
        "0.2"},
       "--ripple"},
      {"narvok",
       {"--type", "lowpass", "--window", "chebyshev", "--ripple", "40", "--cutoff", "0.2"},
       "--transition"},
      {"narvok", plus(narvok, {"--cutoff", "100", "--fs", "-8000"}), "--fs"},
      {"narvok", plus(narvok, {"--cutoff", "0.2", "--output"}), "--output"},
      {"narvok", plus(narvok, {"--cutoff", "0.2", "--colour"}), "--colour"},
      {"dravon", {"--band", "0,0.2,1", "--band", "0.25,0.5,0"}, "--length"},
      {"dravon", plus(bands, {"--length", "2"}), "--length"},
      {"dravon", plus(bands, {"--length", "129"}), "--length"},
      {"dravon", {"--length", "31", "--band", "0,0.5,1"}, "--band"},
      {"dravon",
       plus(bands, {"--band", "0,0.2,1", "--band", "0.25,0.5,0", "--band", "0.1,0.2,1", "--length", "31"}),
       "--band"},
      {"dravon", {"--length", "31", "--band", "0,0.2,1", "--band", "0.15,0.5,0"}, "--band"},
      {"dravon", {"--length", "31", "--band", "0,0.2,1", "--band", "0.25,0.6,0"}, "--band"},
      {"dravon", {"--length", "31", "--band", "0,0.2,1,0", "--band", "0.25,0.5,0"}, "--band"},
      {"dravon", {"--length", "31", "--band", "0,0.2", "--band", "0.25,0.5,0"}, "--band"},
      {"dravon", {"--length", "31", "--band", "0,0.2,1,ripple=1", "--band", "0.25,0.5,0"}, "--band"},
      {"dravon", {"--length", "auto", "--band", "0,0.2,1,ripple=1", "--band", "0.25,0.5,0,2"}, "--band"},
      {"dravon",
       {"--length", "auto", "--band", "0,0.2,1,attenuation=40", "--band", "0.25,0.5,0,attenuation=40"},
       "--band"},
      {"dravon",
       {"--length", "auto", "--band", "0,0.2,1,ripple=1", "--band", "0.25,0.5,0,ripple=1"},
       "--band"},
      {"dravon",
       {"--length", "auto", "--band", "0,0.2,1,ripple=-1", "--band", "0.25,0.5,0,attenuation=40"},
       "--band"},
      {"dravon",
       {"--length", "auto", "--band", "0,0.2,1,gain=1", "--band", "0.25,0.5,0,attenuation=40"},
       "--band"},
      {"dravon", plus(bands, {"--length", "31", "--fs", "0"}), "--fs"},
      {"dravon", plus(bands, {"--length", "31", "--plot"}), "--plot"},
      {"tormesk", plus(iir, {"--ws", "1000", "--wp", "2000"}), "--ws, --wp"},
      {"tormesk", plus(iir, {"--ws", "2000"}), "--wp"},
      {"tormesk", plus(iir, {"--ws", "2000,3000", "--wp", "1000"}), "--ws"},
      {"tormesk", plus(iir, {"--ws", "6000", "--wp", "1000"}), "--fs"},
      {"tormesk",
       {"--type", "lowpass", "--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "80", "--ap", "1"},
       "--as"},
      {"tormesk",
       {"--type", "lowpass", "--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "40", "--ap", "0"},
       "--ap"},
      {"tormesk",
       {"--type", "lowpass", "--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "40"},
       "--ap"},
      {"tormesk", plus(iir, {"--ws", "2000", "--wp", "1000", "--unit", "khz"}), "--unit"},
      {"tormesk", plus(iir, {"--ws", "2000", "--wp", "1000", "--plots"}), "--plots"},
      {"selvani",
       {"--type", "bandpass", "--ws", "1000,4000", "--wp", "500,3000", "--fs", "20000", "--as", "40", "--ap",
        "1"},
       "--ws, --wp"},
      {"selvani",
       {"--type", "bandpass", "--ws", "1000,4000", "--wp", "1500,3000", "--as", "40", "--ap", "1"},
       "--fs"},
      {"selvani", {"--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "40", "--ap", "1"}, "--type"},
      {"selvani", plus(iir, {"--ws", "2000", "--wp", "1000", "--log", "--json", "extra"}), "command line"},
  };
  for (const auto& c : cases) {
    std::string line = c.program;
    for (const std::string& a : c.arguments) line += " " + a;
    SCOPED_TRACE(line);
    // The files a design would replace are there before, and stay.
    const ProgramRun run = run_in("bad", c.program, c.arguments, "", kOldFiles);
    EXPECT_EQ(run.status, 2) << run.err;
    // Under --json the usage error is a document too.
    if (std::find(c.arguments.begin(), c.arguments.end(), "--json") == c.arguments.end()) {
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_EQ(nlohmann::json::parse(run.out).value("status", -1), 2) << run.out;
    }
    EXPECT_NE(run.err.find(c.program + ": " + c.option + ": "), std::string::npos) << run.err;
    EXPECT_TRUE(run.files == kOldFiles);
  }
}

// A design whose options are each sound but that the dialogue would refuse
// ends with status 1, its reason on standard error, and writes nothing.
TEST_F(CommandLine, ARefusedDesignSaysWhyAndWritesNothing) {
  // Each row is refused for its numbers taken together. In the tormesk row the edges 1001 and 1000
  // are valid by themselves, but 70 dB within so narrow a step asks for too high an order.
  // `reason` is a piece of the message, not the whole of it, so the wording around it may change.
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string reason;
  } cases[] = {
      {"narvok",
       {"--type", "lowpass", "--window", "chebyshev", "--ripple", "40", "--transition", "0.3", "--length",
        "301", "--cutoff", "0.2", "--log"},
       "too large for the Chebyshev window of 301 coefficients"},
      {"narvok",
       {"--type", "lowpass", "--window", "kaiser", "--attenuation", "70", "--transition", "0.001", "--cutoff",
        "0.2"},
       "Kaiser estimate"},
      {"narvok",
       {"--type", "lowpass", "--window", "chebyshev", "--ripple", "75", "--transition", "0.001", "--cutoff",
        "0.2"},
       "no Chebyshev window"},
      {"dravon",
       {"--length", "auto", "--band", "0,0.2,1,ripple=0.01", "--band", "0.201,0.5,0,attenuation=70", "--log"},
       "no length from 3 to 128 meets every band's target"},
      {"dravon", {"--length", "3", "--band", "0,0.001,1", "--band", "0.002,0.003,0", "--log"}, "No design"},
      {"tormesk",
       {"--type", "lowpass", "--ws", "1001", "--wp", "1000", "--fs", "10000", "--as", "70", "--ap", "0.01",
        "--log"},
       "No design: this specification needs order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " " + c.reason);
    const ProgramRun run = run_in("refused", c.program, c.arguments, "", kOldFiles);
    // Both streams are printed on a failure, since a run that wrongly succeeded explains itself on
    // standard output.
    EXPECT_EQ(run.status, 1) << run.err << run.out;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // Some rows pass --log, so this also holds the program to refusing the design before it
    // touches an existing log.
    EXPECT_TRUE(run.files == kOldFiles);
  }
}

// --json of the IIR programs: the zeros, poles and gain beside the
// sections, the same filter. The cascade of the sections and the product
// of the zeros and poles with the gain give the same response along the
// whole circle, to the rounding of the coefficients; every root is
// counted (twice the sections of a band design, less one for an odd
// lowpass) and the poles lie inside the circle.
TEST_F(CommandLine, JsonOfTheIirProgramsHoldsTheirZerosPolesAndGain) {
  const struct {
    std::string program;
    std::vector<std::string> arguments;
  } cases[] = {
      {"tormesk",
       {"--type", "lowpass", "--ws", "2000", "--wp", "1000", "--fs", "10000", "--as", "40", "--ap", "1"}},
      {"selvani",
       {"--type", "bandstop", "--ws", "1500,2000", "--wp", "1000,3000", "--fs", "10000", "--as", "25", "--ap",
        "1"}},
      {"iirdesign",
       {"--prototype", "elliptic", "--type", "bandpass", "--ws", "1000,3000", "--wp", "1500,2000", "--fs",
        "10000", "--as", "40", "--ap", "1"}},
  };
  using cplx = std::complex<double>;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    const ProgramRun run = run_in("zpk", c.program, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto result = nlohmann::json::parse(run.out)["result"];
    const auto roots = [&](const char* key) {
      std::vector<cplx> out;
      for (const auto& r : result[key]) out.emplace_back(r[0].get<double>(), r[1].get<double>());
      return out;
    };
    const std::vector<cplx> zeros = roots("zeros"), poles = roots("poles");
    const double gain = result["gain"].get<double>();
    std::size_t order = 0;
    for (const auto& q : result["sections"]) order += q[5].get<double>() != 0.0 ? 2 : 1;
    EXPECT_EQ(poles.size(), order);
    EXPECT_EQ(zeros.size(), order);
    for (const cplx& p : poles) EXPECT_LT(std::abs(p), 1.0);
    for (int k = 0; k <= 64; ++k) {
      const cplx zi = std::polar(1.0, -M_PI * k / 64.0);
      cplx cascade = 1.0, product = gain;
      for (const auto& q : result["sections"])
        cascade *= (q[0].get<double>() + zi * (q[1].get<double>() + zi * q[2].get<double>())) /
                   (q[3].get<double>() + zi * (q[4].get<double>() + zi * q[5].get<double>()));
      for (const cplx& z : zeros) product *= 1.0 - z * zi;
      for (const cplx& p : poles) product /= 1.0 - p * zi;
      EXPECT_LT(std::abs(cascade - product), 1e-9 * std::max(1.0, std::abs(cascade)))
          << "at " << k << "/64 of pi";
    }
  }
}

// --json: one document holding the program, the request in the units
// given and normalised, the result in full precision (the coefficients
// that filter.dat holds to 7 digits, the sections of filter.sos), the
// checks and the files written; --strict turns a warning into status 4.
TEST_F(CommandLine, JsonHoldsTheRequestTheResultTheChecksAndTheFiles) {
  // `result_key` picks the form of the result: coefficients for the FIR programs, sections for the
  // IIR one. It also decides which checks are made at the end of the loop. `file` follows --output
  // where a row has it, so dravon's is lp.dat.
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string result_key;
    std::string file;
  } cases[] = {
      {"narvok",
       {"--type", "lowpass", "--window", "kaiser", "--attenuation", "60", "--fs", "1000", "--cutoff", "200",
        "--transition", "50", "--json"},
       "coefficients",
       "filter.dat"},
      {"dravon",
       {"--length", "auto", "--band", "0,0.2,1,ripple=0.1", "--band", "0.25,0.5,0,attenuation=60", "--json",
        "--output", "lp"},
       "coefficients",
       "lp.dat"},
      {"selvani",
       {"--type", "bandpass", "--unit", "hz", "--ws", "1000,4000", "--wp", "1500,3000", "--fs", "20000",
        "--as", "40", "--ap", "1", "--json", "--log"},
       "sections",
       "filter.sos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const ProgramRun run = run_in("json", c.program, c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // parse takes the whole of standard output and throws on anything before or after the
    // document, so with --json no check line may slip in beside it.
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["program"], c.program);
    EXPECT_FALSE(doc["version"].get<std::string>().empty());
    EXPECT_TRUE(doc["request"]["given"].is_object());
    EXPECT_TRUE(doc["request"]["normalised"].is_object());
    EXPECT_TRUE(doc["checks"]["warnings"].is_array());
    EXPECT_TRUE(doc["checks"]["notices"].is_array());
    const auto files = doc["files"].get<std::vector<std::string>>();
    // The filter comes first in the list, ahead of extras such as the log that selvani's row asks
    // for.
    EXPECT_EQ(files.front(), c.file);
    // Checks one direction only: what the document lists must exist in the folder. A file written
    // but not listed would go unnoticed here.
    for (const std::string& f : files) EXPECT_EQ(run.files.count(f), 1u) << f;
    ASSERT_TRUE(doc["result"][c.result_key].is_array());
    // The FIR programs report bands measured on the response, the IIR program the stability and
    // the edges of its sections, so the two need different checks.
    if (c.program != "selvani") {
      // The bands measured: narvok's on either side of the cutoff, DF/2 away
      // (Kaiser's estimate comes within a dB of its 60), dravon's as asked
      // (its targets met).
      const auto& bands = doc["checks"]["bands"];
      ASSERT_EQ(bands.size(), 2u);
      // Band 0 is the passband and band 1 the stopband in both rows. A ripple of exactly 0 would
      // mean that nothing was measured, hence the lower bound; the upper one is the 0.1 that
      // dravon's row asks for.
      EXPECT_GT(bands[0]["ripple_db"].get<double>(), 0.0);
      EXPECT_LT(bands[0]["ripple_db"].get<double>(), 0.1);
      EXPECT_GE(bands[1]["attenuation_db"].get<double>(), c.program == "narvok" ? 59.0 : 60.0);
    } else {
      // The sections are checked in two forms, and both must be stable. The four edges are those
      // of a band design, two for --ws and two for --wp; a lowpass row would need another number
      // here.
      for (const char* which : {"sections", "log_sections"}) {
        EXPECT_TRUE(doc["checks"][which]["stable"].get<bool>()) << which;
        EXPECT_EQ(doc["checks"][which]["edges"].size(), 4u) << which;
      }
    }
    if (c.result_key == "coefficients") {
      // Every coefficient as the file holds it, one per line.
      std::istringstream lines(run.files.at(c.file));
      std::size_t count = 0;
      // The count goes up only after a number has been read, so it ends as the number of values in
      // the file. Reading stops at the end or at the first text that is not a number; in the
      // second case the count falls short and the size check below fails.
      for (double v; lines >> v; ++count) {
        const double full = doc["result"]["coefficients"][count].get<double>();
        // Rounding to 7 significant digits moves a value by at most half a unit of the last digit,
        // which is at most 5e-7 of the value. For 0.1234567 the tolerance is about 6.2e-8 and the
        // rounding at most 5e-8. A coefficient of 0 has no tolerance and must be 0 in both.
        EXPECT_NEAR(v, full, 5e-7 * std::fabs(full));  // the file keeps 7 digits, the document all
      }
      // The loop only shows that the file's values are in the document; equal sizes show that the
      // document has none beyond them.
      EXPECT_EQ(count, doc["result"]["coefficients"].size());
      EXPECT_EQ(doc["result"]["length"].get<std::size_t>(), count);
    } else {
      // A band design of prototype order n has n sections.
      EXPECT_EQ(doc["result"]["sections"].size(), doc["result"]["order"].get<std::size_t>());
      // 20000 Hz is 2 pi times 20000, about 125663.7 radians per second. The comparison is exact,
      // so the document must carry enough digits to give the double back, and the factors must be
      // multiplied in a way that rounds to this same value.
      EXPECT_EQ(doc["request"]["normalised"]["fs"].get<double>(), 2 * 3.14159265358979323846 * 20000);
    }
  }
  // The length auto finds is told in one line before the check lines.
  const ProgramRun plain =
      run_in("auto", "dravon",
             {"--length", "auto", "--band", "0,0.2,1,ripple=0.1", "--band", "0.25,0.5,0,attenuation=60"});
  // A position of 0 means that the output begins with this line. The 54 is the length found for
  // these two targets, the same design as dravon's row above; any change to the design or its
  // measurement that moves the smallest length has to be met here.
  EXPECT_EQ(plain.out.find("Length: 54 (the smallest that meets every band's target)\n"), 0u) << plain.out;
}

// The Kaiser specification mode: a length from Kaiser's estimate, raised
// until the stopbands asked (DF/2 beyond each edge) reach the attenuation,
// measured once for the console and the JSON; --length auto is the same.
TEST_F(CommandLine, KaiserSpecificationMeetsTheAttenuationAtTheEdgesAsked) {
  const std::vector<std::string> spec = {"--fs",         "8000",   "--type",        "bandpass",
                                         "--window",     "kaiser", "--band",        "800,1200",
                                         "--transition", "200",    "--attenuation", "60"};
  auto json = spec;
  json.insert(json.end(), {"--json", "--strict"});
  const ProgramRun run = run_in("kaiser", "narvok", json);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  const auto& bands = doc["checks"]["bands"];
  ASSERT_EQ(bands.size(), 3u);
  const double edges[][2] = {{0.0, 0.0875}, {0.1125, 0.1375}, {0.1625, 0.5}};  // 700, 900, 1100, 1300 Hz
  for (std::size_t b = 0; b < 3; ++b) {
    EXPECT_NEAR(bands[b]["printed_edges"][0].get<double>(), edges[b][0], 1e-12);
    EXPECT_NEAR(bands[b]["printed_edges"][1].get<double>(), edges[b][1], 1e-12);
    if (b != 1) {
      EXPECT_GE(bands[b]["attenuation_db"].get<double>(), 60.0);
    }
  }
  // The console's lines are the JSON's figures.
  std::vector<std::string> notices = doc["checks"]["notices"].get<std::vector<std::string>>();
  char line[96];
  std::snprintf(line, sizeof line, "Stopband 0.0000-0.0875: attenuation %.2f dB",
                bands[0]["attenuation_db"].get<double>());
  EXPECT_NE(std::find(notices.begin(), notices.end(), std::string(line)), notices.end()) << line;
  EXPECT_GT(doc["result"]["length"].get<int>(), 146);  // Kaiser's estimate reaches 58.8 dB at 700 Hz
  auto automatic = spec;
  automatic.insert(automatic.end(), {"--length", "auto"});
  const ProgramRun same = run_in("kaiser-auto", "narvok", automatic);
  EXPECT_EQ(same.status, 0) << same.err;
  const ProgramRun plain = run_in("kaiser", "narvok", spec);
  EXPECT_EQ(same.out, plain.out);
  EXPECT_EQ(same.files, plain.files);
}

// Under --strict a warned design writes nothing, so that make does not take
// a failed target for done: the files of an earlier run stay as they were.
TEST_F(CommandLine, StrictEndsWithStatus4OnAWarningAndWritesNoFile) {
  // The exchange of this design stops when its deviation no longer grows,
  // within 0.1 dB of its level: a design that stands, with a warning.
  std::vector<std::string> arguments = {"--length",        "64",     "--band",
                                        "0,0.108231865,1", "--band", "0.200813323,0.5,0,5.32591105"};
  ProgramRun run = run_in("strict", "dravon", arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("FAILURE TO CONVERGE"), std::string::npos) << run.out;
  arguments.insert(arguments.end(), {"--log", "--plots"});
  arguments.push_back("--strict");
  run = run_in("strict", "dravon", arguments, "", kOldFiles);
  EXPECT_EQ(run.status, 4);
  EXPECT_TRUE(run.files == kOldFiles);  // no staging folder left either
  EXPECT_NE(run.out.find("No file written"), std::string::npos) << run.out;
  arguments.push_back("--json");
  run = run_in("strict", "dravon", arguments, "", kOldFiles);
  EXPECT_EQ(run.status, 4);
  EXPECT_TRUE(nlohmann::json::parse(run.out)["files"].empty()) << run.out;
  EXPECT_TRUE(run.files == kOldFiles);
  // A sound design passes --strict.
  run =
      run_in("strict", "dravon",
             {"--length", "31", "--band", "0,0.2,1", "--band", "0.25,0.5,0", "--strict", "--log", "--plots"},
             "", kOldFiles);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.files.at("dravon.BAK"), "old log\r\n");
  for (const char* file : {"filter.dat", "dravon.LOG", "LINPLOT.DAT", "LOGPLOT.DAT", "PHAPLOT.DAT"})
    EXPECT_EQ(run.files.count(file), 1u) << file;
  EXPECT_NE(run.files.at("filter.dat"), "old\r\n");
}

// An exchange that stopped short of its level (its deviation stopped
// growing, or the pass limit) leaves coefficients that deviate far more
// than it reports: no design, status 1 with or without --strict, nothing
// written, and the report tells the deviations measured beside the level.
TEST_F(CommandLine, AFailedExchangeIsNoDesign) {
  const std::vector<std::vector<std::string>> designs = {
      {"--length", "128", "--band", "0,0.1,1", "--band", "0.3,0.5,0"},  // 2e4 in the passband
      {"--length", "101", "--band", "0,.1,1,1", "--band", ".15,.2,0,2", "--band", ".25,.3,1,1", "--band",
       ".35,.5,0,2"},  // the pass limit, band 3 at twice its level
  };
  for (const auto& arguments : designs) {
    SCOPED_TRACE(arguments[1]);
    for (const char* extra : {"--log", "--strict"}) {
      auto with_extra = arguments;
      with_extra.emplace_back(extra);
      const ProgramRun run = run_in("failed", "dravon", with_extra, "", kOldFiles);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find("No design: the exchange did not converge at this length"), std::string::npos)
          << run.err;
      EXPECT_NE(run.out.find("Warning: the exchange did not converge: band "), std::string::npos) << run.out;
      EXPECT_TRUE(run.files == kOldFiles);
    }
    auto json = arguments;
    json.emplace_back("--json");
    const ProgramRun run = run_in("failed", "dravon", json);
    EXPECT_EQ(run.status, 1);
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_FALSE(doc["result"]["converged"].get<bool>());
    EXPECT_TRUE(doc["files"].empty());
    const double level = doc["result"]["exchange_level"].get<double>();
    const auto& measured = doc["result"]["deviation"];
    ASSERT_EQ(measured.size(), doc["checks"]["bands"].size());
    double worst = 0.0;
    for (std::size_t b = 0; b < measured.size(); ++b) {
      const auto& band = doc["checks"]["bands"][b];
      EXPECT_EQ(measured[b].get<double>(), band["deviation"].get<double>());
      worst = std::max(worst, band["deviation"].get<double>() / band["level"].get<double>());
    }
    EXPECT_GT(worst, 1.5);
    EXPECT_GT(level, 0.0);
  }
  // A sound design says it converged, its deviations near its level.
  const ProgramRun sound =
      run_in("failed", "dravon", {"--length", "31", "--band", "0,0.2,1", "--band", "0.25,0.5,0", "--json"});
  ASSERT_EQ(sound.status, 0);
  const auto doc = nlohmann::json::parse(sound.out);
  EXPECT_TRUE(doc["result"]["converged"].get<bool>());
  for (const auto& band : doc["checks"]["bands"]) {
    EXPECT_NEAR(band["deviation"].get<double>() / band["level"].get<double>(), 1.0, 0.1);
  }
}

// --help names every option of the program's command line and shows an
// example, wherever it stands among other options, and writes nothing.
TEST_F(CommandLine, HelpListsEveryOptionWithAnExample) {
  // Options that all four programs share; each program's help is searched for these as well as for
  // its own list.
  const std::vector<std::string> everyone = {"--output", "--log",  "--json",
                                             "--strict", "--help", "--version"};
  const std::vector<std::string> iir = {"--type", "--ws", "--wp", "--fs", "--as", "--ap", "--unit hz"};
  // The entries are pieces of text to be found in the help, not always options: values such as
  // "general-hamming", keys of a band such as "ripple=", and an option with its value such as
  // "--unit hz".
  const struct {
    std::string program;
    std::vector<std::string> options;
  } cases[] = {
      {"narvok",
       {"--type", "--window", "--cutoff", "--band", "--alpha", "--attenuation", "--ripple", "--transition",
        "--length", "--fs", "--plots", "general-hamming", "chebyshev", "bandstop"}},
      {"dravon", {"--length N", "--length auto", "--band", "ripple=", "attenuation=", "--fs", "--plots"}},
      {"tormesk", iir},
      {"selvani", iir},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // For narvok this lacks the window, the length and the cutoff and would be a usage error
    // without --help, so the help has to be answered before the options are judged complete.
    const ProgramRun run = run_in("help", c.program, {"--type", "lowpass", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.files.empty());
    // The lists are walked by pointer, as a braced list cannot hold references and would otherwise
    // copy both vectors.
    for (const auto* list : {&c.options, &everyone}) {
      for (const std::string& option : *list) EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    // The example must start with the program's own name followed by an option, so help text
    // shared between programs cannot show the wrong one.
    EXPECT_NE(run.out.find("Example: " + c.program + " --"), std::string::npos);
  }
}

}  // namespace
