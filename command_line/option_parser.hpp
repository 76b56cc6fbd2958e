// The option parser of every command line of the suite, in front of CLI11,
// which only option_parser.cpp compiles. A program names its options and
// the variables that take their values, parses, and asks what was given;
// the texts of the complaints (an unknown option, a missing value, a value
// outside its choices) are CLI11's own, unchanged.
//
//   console::OptionParser parser{"prog"};
//   std::string type;
//   console::Option typed = parser.add("--type", type).check_member({"lowpass", "highpass"});
//   parser.parse(argc, argv);  // throws console::OptionError
//   if (typed.count() > 0) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace console {

// A command line the parser cannot take; `message` names the option where
// there is one ("--type: 1 required TEXT missing").
struct OptionError {
  std::string message;
};

// One option of a parser, valid while the parser lives. Each setting
// returns the option, so that they chain.
class Option {
 public:
  // Its value must be one of these.
  Option& check_member(const std::vector<std::string>& words);
  Option& check_number_member(const std::vector<int32_t>& values);
  // Its value must lie in [low, high].
  Option& check_range(int32_t low, int32_t high);
  // Values taken per occurrence.
  Option& expected(int32_t values);
  // Whether the arguments after its value may be further values of it.
  Option& allow_extra_args(bool allow);
  // Every occurrence's values kept, in order (else the last one counts).
  Option& take_all();
  // A command line without it is an error.
  Option& required();
  // Not both of this and `other`.
  Option& excludes(const Option& other);

  // How many times it was given.
  std::size_t count() const;
  // Its name as the complaints give it ("--type", "FILE").
  std::string name() const;

 private:
  friend class OptionParser;
  explicit Option(CLI::Option* option) : option_(option) {}
  CLI::Option* option_;
};

class OptionParser {
 public:
  // `description` and `name` as CLI11 takes them (an empty name is taken
  // from the first argument). No --help of its own: the programs answer
  // --help and --version before any parse.
  explicit OptionParser(const std::string& description, const std::string& name = "");
  ~OptionParser();
  OptionParser(const OptionParser&) = delete;
  OptionParser& operator=(const OptionParser&) = delete;

  // An option and the variable its value goes to. A name without dashes
  // is a positional argument; `description` is for the usage text.
  Option add(const std::string& name, std::string& value, const std::string& description = "");
  Option add(const std::string& name, std::vector<std::string>& values, const std::string& description = "");
  Option add(const std::string& name, int32_t& value, const std::string& description = "");
  Option add(const std::string& name, double& value, const std::string& description = "");
  Option add(const std::string& name, std::optional<double>& value, const std::string& description = "");
  Option add(const std::string& name, std::optional<int32_t>& value, const std::string& description = "");
  // A flag: true when given.
  Option flag(const std::string& name, bool& value, const std::string& description = "");

  // Parses argv[1] to argv[argc - 1] (argv[0] the program); throws
  // OptionError.
  void parse(int argc, const char* const* argv);

  // How many times the option called `name` was given.
  std::size_t count(const std::string& name) const;
  // The name of the first option given an empty value ("--unit ''"), if
  // any; flags take no value and are not looked at.
  std::optional<std::string> given_empty() const;

 private:
  std::unique_ptr<CLI::App> app_;
};

}  // namespace console
