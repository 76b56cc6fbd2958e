// Every program's command line against what a script or an attacker may
// hand it: devices and streams as outputs, logs that cannot be written,
// empty values, closed standard output, names that are not UTF-8, outputs
// that are inputs under another spelling, numbers in other bases and
// control bytes meant for the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "man/tests/shell_run.hpp"

namespace {

using suite::testing::quoted;
using suite::testing::run_shell;
using suite::testing::ShellRun;

std::string bin(const std::string& name) { return quoted(console::testing::program_path(name)); }

// A lowpass of each IIR program, by its options.
const std::string kLowpass = " --type lowpass --ws 2000 --wp 1000 --fs 10000 --as 40 --ap 1";
const std::string kIirdesign = bin("iirdesign") + kLowpass + " --prototype elliptic";
const std::string kNarvok = bin("narvok") + " --type lowpass --window hamming --length 21 --cutoff 0.2";
const std::string kDravon = bin("dravon") + " --length 31 --band 0,0.2,1 --band 0.25,0.5,0";
// lp.sos, a design for coefgen and GRAPH to read.
const std::string kMakeSos = bin("tormesk") + kLowpass + " --output lp > /dev/null && ";

bool has_control_byte(const std::string& text) {
  for (const char c : text) {
    if (c == '\x1b' || c == '\a') return true;
  }
  return false;
}

class HostileInput : public console::testing::TempDirTest {};

// A device or a descriptor is written into as a stream and stays what it
// is; a folder or a socket is refused by name.
TEST_F(HostileInput, DevicesAndStreamsAreNeverReplaced) {
  ShellRun run = run_shell(kMakeSos + "ln -s /dev/null null.h && " + bin("coefgen") +
                           " lp.sos --output null.h && test -L null.h");
  EXPECT_EQ(run.status, 0) << run.err;
  run = run_shell(kMakeSos + bin("GRAPH") + " --output /dev/stdout lp.sos");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("<svg"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));
  run = run_shell(kMakeSos + "mkdir out.h && " + bin("coefgen") + " lp.sos --output out.h");
  EXPECT_EQ(run.status, 5);
  EXPECT_NE(run.err.find("out.h: cannot be written (it is a folder)"), std::string::npos) << run.err;
}

// A log that cannot be written stops the design before anything is
// written, with the dialogue's own message: status 5.
TEST_F(HostileInput, ALogThatCannotBeWrittenIsStatus5) {
  const struct {
    std::string program, line;
  } cases[] = {{"iirdesign", kIirdesign},
               {"tormesk", bin("tormesk") + kLowpass},
               {"selvani", bin("selvani") + kLowpass}};
  for (const auto& c : cases) {
    for (const std::string& setup :
         {"ln -s elsewhere " + c.program + ".log", "mkdir " + c.program + ".log"}) {
      SCOPED_TRACE(setup);
      const ShellRun run = run_shell(setup + " && " + c.line + " --log");
      EXPECT_EQ(run.status, 5) << run.err;
      EXPECT_EQ(run.err.find(c.program + ": Cannot write \"" + c.program + ".log\": it is a"), 0u) << run.err;
      EXPECT_FALSE(std::filesystem::exists("work/filter.sos"));
      EXPECT_FALSE(std::filesystem::exists("work/elsewhere"));
    }
  }
}

// An empty value (an unset shell variable) is a usage error naming the
// option, never the option's default.
TEST_F(HostileInput, AnEmptyValueIsAUsageError) {
  const struct {
    std::string line, option;
  } cases[] = {
      {bin("tormesk") + kLowpass + " --unit ''", "--unit"},
      {kIirdesign + " --order ''", "--order"},
      {bin("selvani") + kLowpass + " --output ''", "--output"},
      {kNarvok + " --fs ''", "--fs"},
      {bin("narvok") + " --type lowpass --window kaiser --length 21 --cutoff 0.2 --alpha '' --attenuation 60",
       "--alpha"},
      {kDravon + " --fs ''", "--fs"},
      {kMakeSos + bin("coefgen") + " lp.sos --bits ''", "--bits"},
      {kMakeSos + bin("coefgen") + " lp.sos --name ''", "--name"},
      {kMakeSos + bin("GRAPH") + " --floor '' lp.sos", "--floor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ShellRun run = run_shell(c.line);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.option + ": "), std::string::npos) << run.err;
  }
}

// A document or report lost on a closed or full standard output is status
// 5, said on standard error.
TEST_F(HostileInput, StandardOutputThatCannotBeWrittenIsStatus5) {
  for (const std::string& line :
       {bin("tormesk") + kLowpass + " --json", kIirdesign + " --json", kNarvok + " --json",
        kDravon + " --json", kMakeSos + bin("coefgen") + " lp.sos"}) {
    for (const std::string redirect : {" >&-", " > /dev/full"}) {
      SCOPED_TRACE(line + redirect);
      const ShellRun run = run_shell(line + redirect);
      EXPECT_EQ(run.status, 5);
      EXPECT_NE(run.err.find("standard output"), std::string::npos) << run.err;
    }
  }
}

// Names and headers that are not UTF-8 give valid JSON (each invalid byte
// replaced), never an abort.
TEST_F(HostileInput, JsonOfTextThatIsNotUtf8IsValid) {
  for (const std::string& line :
       {bin("tormesk") + kLowpass + " --json --output " + quoted("\xff"),
        kIirdesign + " --json --output " + quoted("caf\xe9"), kNarvok + " --json --output " + quoted("\xc3"),
        kMakeSos + "{ printf '# note = caf\xe9\\r\\n'; cat lp.sos; } > " + quoted("l\xe9.sos") + " && " +
            bin("coefgen") + " " + quoted("l\xe9.sos") + " --format json"}) {
    SCOPED_TRACE(line);
    const ShellRun run = run_shell(line);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    EXPECT_NE(run.out.find("\xef\xbf\xbd"), std::string::npos);  // U+FFFD
  }
}

// An output is compared with the inputs and the other outputs as the file
// system sees the names.
TEST_F(HostileInput, AnOutputIsNeverAnInput) {
  const struct {
    std::string line, option;
  } cases[] = {
      {kMakeSos + bin("coefgen") + " lp.sos --output q.sos --quantized ./q.sos", "--quantized"},
      {kMakeSos + bin("coefgen") + " lp.sos --output ../work/lp.sos", "--output"},
      {kMakeSos + bin("GRAPH") + " --output lp.sos lp.sos", "--output"},
      {kMakeSos + "ln -s lp.sos link.sos && " + bin("GRAPH") + " --output link.sos lp.sos", "--output"},
      {kMakeSos + bin("GRAPH") + " --csv lp --output lp.level.csv lp.sos", "--csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ShellRun run = run_shell(c.line + " && cat lp.sos");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.option + ": "), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("work/q.sos"));
  }
}

// Whole numbers are decimal; a non-number says so; no option is named twice.
TEST_F(HostileInput, NumbersAreDecimalAndMessagesNameTheOptionOnce) {
  const std::string coefgen = kMakeSos + bin("coefgen") + " lp.sos";
  ShellRun run = run_shell(coefgen + " --bits 016 --frac 010 > /dev/null");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("16-bit fixed point"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("with 10 fraction bits"), std::string::npos) << run.err;
  const struct {
    std::string line, message;
  } cases[] = {
      {coefgen + " --bits 0x10", "coefgen: --bits: \"0x10\" is not a number"},
      {coefgen + " --bits 33", "coefgen: --bits: 33 is not in 2 to 32"},
      {coefgen + " --frac 1.5 --bits 16", "coefgen: --frac: \"1.5\" is not a whole number"},
      {coefgen + " --bits 8 --bits 9", "coefgen: --bits: "},
      {bin("tormesk") + kLowpass + " --as 40", "tormesk: --as: "},
      {bin("narvok") + " --type lowpass --window hamming --length abc --cutoff 0.2",
       "narvok: --length: \"abc\" is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    run = run_shell(c.line);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.find(c.message), 0u) << run.err;
    const std::size_t first = c.message.find(": ") + 2;
    const std::string option = c.message.substr(first, c.message.find(": ", first) - first);
    EXPECT_EQ(run.err.find(option + ": " + option), std::string::npos) << run.err;
  }
}

// Control bytes from a file's header or an option's value are shown
// escaped, never sent to the terminal.
TEST_F(HostileInput, NoControlByteReachesTheTerminal) {
  const std::string hostile = "\x1b]0;owned\a\x1b[2J";
  for (const std::string& line : {
           kMakeSos + "{ printf '# note = " + hostile + "\\r\\n'; sed 's/^# type = .*/# type = " + hostile +
               "/' lp.sos; } > h.sos && " + bin("coefgen") + " h.sos && echo written",
           kNarvok + " --window " + quoted("ham" + hostile),
           kIirdesign + " --prototype " + quoted(hostile),
           bin("tormesk") + kLowpass + " --json --output " + quoted("x" + hostile),
       }) {
    SCOPED_TRACE(line);
    const ShellRun run = run_shell(line);
    EXPECT_NE(run.status, -1);
    EXPECT_FALSE(has_control_byte(run.err)) << run.err;
    EXPECT_FALSE(has_control_byte(run.out)) << run.out;
  }
}

// Each view is drawn once, however often it is named.
TEST_F(HostileInput, RepeatedViewsAreDrawnOnce) {
  const ShellRun once =
      run_shell(kMakeSos + bin("GRAPH") + " --view level lp.sos > /dev/null && cat lp.sos.svg");
  const ShellRun thrice =
      run_shell(kMakeSos + bin("GRAPH") +
                " --view level --view=level --view level lp.sos > /dev/null && cat lp.sos.svg");
  EXPECT_EQ(thrice.status, 0) << thrice.err;
  EXPECT_EQ(thrice.out, once.out);
}

}  // namespace

namespace {

// Subnormal coefficients, and values of 1e-319 beside ones of 1e5: every
// view is drawn with finite coordinates and labels, and a range too narrow
// to draw is refused.
TEST_F(HostileInput, SubnormalValuesDrawFiniteViews) {
  const std::string tiny =
      "printf '5e-324\\n-5e-324\\n' > d.dat && printf '1e-319\\n1e5\\n-3e2\\n1e-319\\n' > e.dat && ";
  for (const std::string file : {"d.dat", "e.dat"}) {
    for (const std::string view : {"level", "phase", "delay", "impulse", "step", "polezero"}) {
      SCOPED_TRACE(file + " " + view);
      const ShellRun run =
          run_shell(tiny + bin("GRAPH") + " --view " + view + " " + file + " && cat " + file + ".svg");
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out.find("nan"), std::string::npos);
      EXPECT_EQ(run.out.find("inf"), std::string::npos);
    }
  }
  const ShellRun narrow = run_shell(tiny + bin("GRAPH") + " --range 4.9e-324,1e-323 d.dat");
  EXPECT_EQ(narrow.status, 2);
  EXPECT_NE(narrow.err.find("--range: "), std::string::npos) << narrow.err;
}

}  // namespace

namespace {

// A name with the file's extension keeps it; units take any case; a
// missing value quotes the program's own range.
TEST_F(HostileInput, OutputNamesUnitsAndRangesAreConsistent) {
  ShellRun run = run_shell(bin("tormesk") + kLowpass + " --output lp.sos > /dev/null && " + kNarvok +
                           " --output fir.dat > /dev/null && ls");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "fir.dat\nlp.sos\n");
  run = run_shell(bin("selvani") + kLowpass + " --unit Hz --json");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"unit\": \"hz\""), std::string::npos) << run.out;
  run = run_shell(bin("iirdesign") +
                  " --type lowpass --ws 2000 --wp 1000 --fs 10000 --ap 1 --prototype bessel");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--as: is needed: the stopband attenuation, above 0 and at most 150 dB"),
            std::string::npos)
      << run.err;
}

}  // namespace

namespace {

// Under --json every outcome is one document on standard output, with the
// status and, when there is no design, the message.
TEST_F(HostileInput, EveryOutcomeUnderJsonIsOneDocument) {
  const struct {
    std::string line;
    int status;
    std::string message;  // the start of "message"; empty: a design's document without one
  } cases[] = {
      {kNarvok + " --json", 0, ""},
      {kNarvok + " --cutoff 0.7 --json", 2, "narvok: --cutoff: "},
      {bin("dravon") + " --length 31 --band 0,0.3,1 --band 0.25,0.5,0 --json", 2, "dravon: --band: "},
      {bin("tormesk") + kLowpass + " --unit '' --json", 2, "tormesk: --unit: is given an empty value"},
      {bin("selvani") +
           " --type bandpass --ws 1000,4000 --wp 1500,3000 --fs 20000 --as 40 --ap 1 --json --bogus",
       2, "selvani: --bogus: "},
      {kIirdesign + " --order 0 --json", 2, "iirdesign: --order: "},
      {"ln -s x iirdesign.log && " + kIirdesign + " --log --json", 5,
       "iirdesign: Cannot write \"iirdesign.log\""},
      {"mkdir lp.sos && " + bin("tormesk") + kLowpass + " --output lp --json", 5, "Cannot write \"lp.sos\""},
      {"mkdir f.dat && " + kDravon + " --output f --json", 5, "Cannot write \"f.dat\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ShellRun run = run_shell(c.line);
    EXPECT_EQ(run.status, c.status) << run.err;
    ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document.value("status", -1), c.status);
    if (c.message.empty()) {
      EXPECT_FALSE(document.contains("message"));
    } else {
      EXPECT_EQ(document.value("message", std::string()).find(c.message), 0u) << run.out;
    }
  }
}

}  // namespace
