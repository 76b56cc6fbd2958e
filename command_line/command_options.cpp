/*
 * Turns option text into checked values and brings a design run to its end. Text that fails a
 * check is thrown as a UsageError holding the option and the complaint apart, so that
 * report_usage_error can print them in one form. A designer's options are registered, parsed and
 * checked in that order by parse_design_options. After the design, place_staged_files settles
 * which files stand and adds its notices to the DesignEnd, which finish_design then turns into
 * output and an exit status. json_outcome wraps the run as a whole and supplies a document when
 * the run produced none.
 */
#include "command_line/command_options.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "base/printable.hpp"

namespace console {
namespace {

// A decimal number in the C form (sign, digits, point, exponent), nothing
// else: no blanks, no hexadecimal, no inf or nan.
bool plain_number(std::string_view text) {
  // A filter on characters, not a full grammar: "1.2.3" and "1e" pass here and are refused in
  // real_value, where the conversion stops before the end of the text. What it must keep out is
  // what strtod would accept, such as " 1", "0x10" or "nan".
  if (text.empty()) return false;
  bool digit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' || c == 'e' || c == 'E') {
    } else if ((c == '+' || c == '-') && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E')) {
    } else {
      return false;
    }
  }
  // Without a digit, texts such as "." or "+" are no number.
  return digit;
}

[[noreturn]] void not_a_number(std::string_view option, std::string_view text) {
  throw UsageError{std::string(option), "\"" + std::string(text) + "\" is not a number"};
}

template <typename Real, typename Convert>
Real real_value(std::string_view option, std::string_view text, Convert convert) {
  if (!plain_number(text)) not_a_number(option, text);
  // The conversion needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtof and strtod set errno on a range error but never clear it, so an ERANGE left by an
  // earlier call would be taken for this one's.
  errno = 0;
  const Real value = convert(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) not_a_number(option, text);
  // With single_value, "1e40" becomes infinity and is refused, while "1e-60" gives ERANGE with a
  // zero and is returned as zero.
  if (!std::isfinite(value) || errno == ERANGE) {
    if (errno == ERANGE && value == 0) return value;  // below the smallest number: zero
    throw UsageError{std::string(option), "\"" + copy + "\" is beyond the range of a number"};
  }
  return value;
}

}  // namespace

void report_usage_error(std::ostream& err, std::string_view program, const UsageError& error) {
  // The message may quote a value given: no control byte of it reaches
  // the terminal.
  err << program << ": " << printable(error.option) << ": " << printable(error.message) << "\n"
      << "Run '" << program << " --help' for the options.\n";
  err.flush();
}

std::optional<int32_t> answer_anywhere(const ProgramInfo& program, int argc, const char* const* argv,
                                       std::ostream& out) {
  // The scan does not know which arguments are values of other options: "--output --help" is
  // answered with the usage too. After "--" nothing is looked at.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "--help" || argument == "--version") {
      // answer_standard_option looks only at the first argument, so the one found is handed over
      // as a list of its own.
      const char* const only[] = {argv[i]};
      return answer_standard_option(program, only, out);
    }
  }
  return std::nullopt;
}

void parse_arguments(OptionParser& parser, int argc, const char* const* argv) {
  try {
    parser.parse(argc, argv);
  } catch (const OptionError& e) {
    // The parser names the option in its message ("The following argument
    // was not expected: --foo", "--type: 1 required TEXT missing").
    std::string message = e.message;
    // Stands as the option when the parser's message names none.
    std::string option = "command line";
    const auto dashes = message.find("--");
    if (dashes != std::string::npos) {
      // The name runs to the first blank, colon or equals sign, or to the end of the message:
      // "--type: 1 required TEXT missing" gives "--type", and the message left below is "1
      // required TEXT missing".
      auto end = message.find_first_of(" :=", dashes);
      option = message.substr(dashes, end == std::string::npos ? std::string::npos : end - dashes);
    }
    // The option heads the parser's message too ("--as: At Most 1 required"):
    // told once.
    if (message.starts_with(option + ":")) {
      message.erase(0, option.size() + 1);
      message.erase(0, message.find_first_not_of(' '));
    }
    throw UsageError{option, message};
  }
  // An empty value ("--unit ''", an unset shell variable) is no value at
  // all: the option would silently fall back to its default.
  if (const auto empty = parser.given_empty()) throw UsageError{*empty, "is given an empty value"};
}

void add_design_outputs(OptionParser& parser, DesignOutputs& outputs) {
  parser.add("--output", outputs.output);
  parser.flag("--plots", outputs.plots);
  parser.flag("--log", outputs.log);
  parser.flag("--json", outputs.json);
  parser.flag("--strict", outputs.strict);
}

void check_design_outputs(const OptionParser& parser, const DesignOutputs& outputs) {
  // An empty name alone could also mean that the option was not given; the count tells the two
  // apart.
  if (outputs.output.empty() && parser.count("--output") > 0)
    throw UsageError{"--output", "takes a file name"};
}

void parse_design_options(OptionParser& parser, DesignOutputs& outputs, int argc, const char* const* argv) {
  // The options have to be known to the parser before it parses, and `outputs` can be checked only
  // once it has.
  add_design_outputs(parser, outputs);
  parse_arguments(parser, argc, argv);
  check_design_outputs(parser, outputs);
}

float single_value(std::string_view option, std::string_view text) {
  return real_value<float>(option, text, [](const char* s, char** end) { return std::strtof(s, end); });
}

double double_value(std::string_view option, std::string_view text) {
  return real_value<double>(option, text, [](const char* s, char** end) { return std::strtod(s, end); });
}

int32_t integer_value(std::string_view option, std::string_view text) {
  int32_t value = 0;
  const char* first = text.data();
  // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over.
  if (!text.empty() && text.front() == '+') ++first;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use: "3.5" yields 3 with ".5" left over,
  // which the test of `end` catches.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    // Picks the complaint: "abc" is not a number, "3.5" and "1e3" are not whole numbers,
    // "3000000000" is beyond the range of int32_t.
    if (!plain_number(text)) not_a_number(option, text);
    throw UsageError{std::string(option),
                     "\"" + std::string(text) + "\" " +
                         (error == std::errc::result_out_of_range ? "is beyond the range of a whole number"
                                                                  : "is not a whole number")};
  }
  return value;
}

// Gives one part more than there are commas, empty parts included: "1,,2" gives three, "1," gives
// two, and an empty text gives one empty part, so the result is never an empty list.
std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.emplace_back(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

// Returns the index into `names`, the first one on duplicates; the match is exact, case included.
std::size_t choice_value(std::string_view option, std::string_view text,
                         const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return i;
  }
  std::string allowed;
  for (const std::string& name : names) allowed += (allowed.empty() ? "" : ", ") + name;
  throw UsageError{std::string(option), "\"" + std::string(text) + "\" is none of " + allowed};
}

// Only `text` is lowered, so `names` must be in lower case for the case to be ignored: with "hz"
// listed, "HZ" finds it.
std::size_t choice_ignoring_case(std::string_view option, std::string_view text,
                                 const std::vector<std::string>& names) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == lower) return i;
  }
  // Finds a name that itself holds capitals if it is spelt exactly so, and otherwise throws with
  // the text as the user typed it.
  return choice_value(option, text, names);
}

std::string design_file_name(const std::string& output, std::string_view extension) {
  // The name must be longer than the extension: ".sos" alone becomes ".sos.sos". The comparison
  // heeds case, so "lp.SOS" becomes "lp.SOS.sos".
  if (output.size() > extension.size() && output.ends_with(extension)) return output;
  return output + std::string(extension);
}

std::string answer_text(float value) {
  // Shortest digits that read back as the value, in exponent form: at most
  // 9 digits, a point, a sign and an exponent of two digits, 15 characters
  // with a minus sign. The point keeps a fixed field from taking the last
  // digits as implied decimals.
  char buffer[32];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string text(buffer, error == std::errc() ? end : buffer);
  const auto e = text.find('e');
  // A single digit comes without a point: 1 is written "1e+00" and becomes "1.e+00", while 0.25 is
  // "2.5e-01" and stays as it is.
  if (text.find('.') == std::string::npos && e != std::string::npos) text.insert(e, 1, '.');
  return text;
}

std::string unwritten_file(std::string_view notice) {
  // The form of console::file_error_record, control blank removed.
  constexpr std::string_view kStart = "Cannot write \"";
  if (notice.substr(0, kStart.size()) != kStart) return {};
  // The name ends at the first quote followed by a colon and a blank, so a quote elsewhere in the
  // name does not cut it short.
  const auto close = notice.find("\": ", kStart.size());
  if (close == std::string_view::npos) return {};
  return std::string(notice.substr(kStart.size(), close - kStart.size()));
}

// Call it before finish_design, which reads the notices and files left here in `end`.
void place_staged_files(StagedOutputs& staged, bool strict, DesignEnd& end) {
  const bool withheld = strict && !end.warnings.empty();
  for (std::string& notice : end.notices) notice = staged.unstaged(notice);
  // finish is called in either case, with false when the files are withheld. Its failures join the
  // notices after the loop above, so they do not go through unstaged.
  for (std::string& failure : staged.finish(!withheld)) end.notices.push_back(std::move(failure));
  if (withheld) {
    end.files.clear();
    end.notices.push_back("No file written: the design has a warning and --strict is given");
  }
}

// `end` and `document` are taken by value, since both are altered on the way to the output.
int32_t finish_design(std::ostream& out, std::ostream& err, bool json, bool strict, DesignEnd end,
                      nlohmann::ordered_json document) {
  bool unwritten = false;
  std::string unwritten_message;
  std::vector<std::string> kept;
  // Splits the notices: those naming an unwritten file go to `err` and take that file off the
  // list, the rest are kept for `out`. The name in the notice must equal the entry in `files` for
  // it to be removed.
  for (const std::string& notice : end.notices) {
    const std::string file = unwritten_file(notice);
    if (file.empty()) {
      kept.push_back(notice);
      continue;
    }
    err << printable(notice) << "\n";
    unwritten_message += (unwritten_message.empty() ? "" : "\n") + notice;
    unwritten = true;
    std::erase(end.files, file);
  }
  if (json) {
    // The strings without the blanks that indent them on the screen.
    const auto trimmed = [](std::vector<std::string> lines) {
      for (std::string& line : lines) line.erase(0, line.find_first_not_of(' '));
      return lines;
    };
    nlohmann::ordered_json& checks = document["checks"];
    checks["warnings"] = trimmed(end.warnings);
    checks["notices"] = trimmed(kept);
    document["files"] = end.files;
    // The same order of precedence as the return value below: an unwritten file outranks a warning
    // under `strict`. A failure of `out` itself can show only in the return value, the document
    // being already on its way.
    document["status"] = unwritten ? kStatusNotWritten : strict && !end.warnings.empty() ? kStatusWarning : 0;
    if (unwritten) document["message"] = unwritten_message;
    out << json_text(document) << "\n";
  } else {
    for (const std::string& line : end.lines) out << line << "\n";
    for (const std::string& notice : kept) out << notice << "\n";
  }
  out.flush();
  // Tested after the flush, because buffered text may fail only when it is flushed.
  if (!out) err << (json ? "The JSON document" : "The report") << " cannot be written to standard output\n";
  err.flush();
  if (unwritten || !out) return kStatusNotWritten;
  if (strict && !end.warnings.empty()) return kStatusWarning;
  return 0;
}

// Exceptions are not caught here: `run` has to report its own errors on the stream it is given and
// return a status, or no document is written.
int32_t json_outcome(const ProgramInfo& program, int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err, const std::function<int32_t(std::ostream&, std::ostream&)>& run) {
  bool json = false;
  // Reads the raw arguments, so that a command line the parser refuses still gets its JSON
  // document. The loop goes on after --json because a later --help or --version takes precedence.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
    if (argument == "--") break;
    if (argument == "--help" || argument == "--version") return run(out, err);
    json = json || argument == "--json";
  }
  if (!json) return run(out, err);
  // Both streams are held in memory, as only after the run is it known whether it wrote a
  // document.
  std::ostringstream document, messages;
  int32_t status = run(document, messages);
  const std::string told = messages.str();
  err << told;
  if (!document.str().empty()) {
    out << document.str();
  } else {
    // The message: the lines told, without the pointer to --help.
    std::string message;
    std::size_t start = 0;
    while (start < told.size()) {
      std::size_t end = told.find('\n', start);
      if (end == std::string::npos) end = told.size();
      const std::string_view line(told.data() + start, end - start);
      // From "lp: --cutoff: ..." followed by "Run 'lp --help' for the options." only the first
      // line is kept; several kept lines are joined by line ends.
      if (!line.empty() && !line.starts_with("Run '")) {
        if (!message.empty()) message += '\n';
        message.append(line);
      }
      start = end + 1;
    }
    nlohmann::ordered_json outcome = json_document(program.name, program.version);
    outcome["status"] = status;
    outcome["message"] = message;
    out << json_text(outcome) << "\n";
  }
  out.flush();
  // The run wrote to memory and could not notice a failing `out`, so this replaces whatever status
  // it returned.
  if (!out) {
    err << "The JSON document cannot be written to standard output\n";
    status = kStatusNotWritten;
  }
  err.flush();
  return status;
}

std::string json_text(const nlohmann::ordered_json& document) {
  // With the default handler, dump would throw on invalid UTF-8. The false leaves valid non-ASCII
  // characters unescaped.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json json_document(std::string_view program, std::string_view version) {
  // The ordered type keeps keys as inserted, so these two stay ahead of whatever is added later.
  nlohmann::ordered_json document;
  document["program"] = program;
  document["version"] = version;
  return document;
}

}  // namespace console
