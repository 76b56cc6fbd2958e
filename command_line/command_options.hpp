// What every designer's command line shares: the usage error (exit status
// 2, naming the option and what it allows, before any file is written),
// numbers taken as written, the answers handed to a dialogue run out of
// sight, and the start of the --json document.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.hpp"
#include "command_line/command_line.hpp"
#include "command_line/option_parser.hpp"
#include "command_line/staged_outputs.hpp"
#include "console/console.hpp"

namespace console {

// Thrown while a command line is read and checked.
struct UsageError {
  std::string option;   // "--cutoff"
  std::string message;  // "0.7 is not below 0.5 (it takes 0 < F < 0.5)"
};

// "PROGRAM: OPTION: MESSAGE" and a line that points to --help, on `err`.
void report_usage_error(std::ostream& err, std::string_view program, const UsageError& error);

// --help or --version anywhere on a command line is answered as the
// first argument would be (see command_line.hpp), whatever else it holds.
std::optional<int32_t> answer_anywhere(const ProgramInfo& program, int argc, const char* const* argv,
                                       std::ostream& out);

// Parses the arguments (argv[0] the program); the parser's own complaints
// (an unknown option, a missing value) become a UsageError naming the
// option, as does an option given an empty value.
void parse_arguments(OptionParser& parser, int argc, const char* const* argv);

// The options of what a design writes and tells, the same in every
// designer: --output NAME, --plots, --log, --json, --strict. A program's
// own option record derives from it.
struct DesignOutputs {
  std::string output;
  bool plots = false, log = false, json = false, strict = false;
};
void add_design_outputs(OptionParser& parser, DesignOutputs& outputs);
// After parse_arguments: an --output given an empty name is a usage error.
void check_design_outputs(const OptionParser& parser, const DesignOutputs& outputs);
// A designer's arguments read: the shared outputs put on `parser` beside
// the program's own options, the arguments parsed (parse_arguments) and
// the outputs checked.
void parse_design_options(OptionParser& parser, DesignOutputs& outputs, int argc, const char* const* argv);

// A number as an option gives it: decimal or exponent form, taken as
// written (a whole number has no implied decimals), finite. The single
// value is rounded once, from the decimal text, as the dialogue's readers
// round a typed answer.
float single_value(std::string_view option, std::string_view text);
double double_value(std::string_view option, std::string_view text);
int32_t integer_value(std::string_view option, std::string_view text);

// The comma-separated parts of an option's value ("0.1,0.2").
std::vector<std::string> split_list(std::string_view text);

// The one value of a choice among `names` (the option's allowed words).
std::size_t choice_value(std::string_view option, std::string_view text,
                         const std::vector<std::string>& names);

// The same ignoring the case of ASCII letters, for words such as the
// units ("Hz", "hz", "HZ").
std::size_t choice_ignoring_case(std::string_view option, std::string_view text,
                                 const std::vector<std::string>& names);

// The file a design writes for --output NAME: NAME with the file's
// extension, unless it has it already ("lp" and "lp.sos" both give lp.sos).
std::string design_file_name(const std::string& output, std::string_view extension);

// A text that every reader of the dialogues (fixed fields of 14 or 15
// columns with implied decimals, free form) takes back as exactly `value`:
// the shortest exact digits, with their point, in exponent form.
std::string answer_text(float value);

// A document as text, indented by 2. A string that is not UTF-8 (a file
// name in Latin-1, a header's bytes) has each invalid byte replaced by
// U+FFFD, the replacement character.
std::string json_text(const nlohmann::ordered_json& document);

// {"program": ..., "version": ...}: the start of every --json document.
nlohmann::ordered_json json_document(std::string_view program, std::string_view version);

// Runs a designer's command line, `run(out, err)`, so that under --json
// every outcome is one JSON document on `out`: the design's own, or, when
// the run wrote none (a usage error, a refused design, a file that could
// not be written), {"program", "version", "status", "message"} with the
// lines the run told on `err` (which still go there too). Without --json,
// or with --help or --version, it is run as it is.
int32_t json_outcome(const ProgramInfo& program, int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err, const std::function<int32_t(std::ostream&, std::ostream&)>& run);

// The end of every command-line design. `lines` (the length chosen, say)
// and the notices of the run go to `out` as plain lines, or, with --json,
// the document alone, with "checks" holding the warnings and the notices
// and "files" the files written; a file that could not be written is
// named on `err`. Returns the status: 5 when a file or `out` could not be
// written, else 4 when `strict` and there is a warning, else 0.
struct DesignEnd {
  std::vector<std::string> lines;     // told before the notices
  std::vector<std::string> notices;   // the dialogue's, without control blank
  std::vector<std::string> warnings;  // those of the notices that are warnings
  std::vector<std::string> files;     // the files the design was to write
};

// Under --strict a design is written through `staged` (console/
// staged_outputs.hpp): puts its files in place when it has no warning, or
// withholds them all (a line says so, and no file is listed), and adds a
// line for each file that could not be put in place.
void place_staged_files(StagedOutputs& staged, bool strict, DesignEnd& end);
int32_t finish_design(std::ostream& out, std::ostream& err, bool json, bool strict, DesignEnd end,
                      nlohmann::ordered_json document);

// The file a notice reports as not written ("Cannot write \"NAME\": ..."),
// empty for every other notice.
std::string unwritten_file(std::string_view notice);

// A value written to JSON in full: a float widened exactly to double.
inline double full(float value) { return static_cast<double>(value); }

}  // namespace console
