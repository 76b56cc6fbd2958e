// The one translation unit that compiles CLI11.
#include "command_line/option_parser.hpp"

#include <CLI/CLI.hpp>

namespace console {

// Adds a validator that CLI11 runs during the parse; a value outside the list leaves
// OptionParser::parse as an OptionError. Several checks on one option add up, and a value must
// pass them all.
Option& Option::check_member(const std::vector<std::string>& words) {
  option_->check(CLI::IsMember(words));
  return *this;
}

Option& Option::check_number_member(const std::vector<int32_t>& values) {
  option_->check(CLI::IsMember(values));
  return *this;
}

Option& Option::check_range(int32_t low, int32_t high) {
  option_->check(CLI::Range(low, high));
  return *this;
}

Option& Option::expected(int32_t values) {
  option_->expected(values);
  return *this;
}

Option& Option::allow_extra_args(bool allow) {
  option_->allow_extra_args(allow);
  return *this;
}

Option& Option::take_all() {
  option_->take_all();
  return *this;
}

Option& Option::required() {
  option_->required();
  return *this;
}

// CLI11 records the exclusion on both options, so one call covers the pair.
Option& Option::excludes(const Option& other) {
  option_->excludes(other.option_);
  return *this;
}

std::size_t Option::count() const { return option_->count(); }

std::string Option::name() const { return option_->get_name(); }

OptionParser::OptionParser(const std::string& description, const std::string& name)
    : app_(std::make_unique<CLI::App>(description, name)) {
  // Removes the help flag CLI11 adds by itself; with it, --help would leave parse as an
  // OptionError.
  app_->set_help_flag();
}

// Defined here because unique_ptr needs the complete CLI::App to delete it, and the header only
// declares that class.
OptionParser::~OptionParser() = default;

// The parser keeps a reference to value and writes to it during parse, so the variable must
// outlive that call. An option not given leaves it unchanged, so a default can be set beforehand.
Option OptionParser::add(const std::string& name, std::string& value, const std::string& description) {
  return Option(app_->add_option(name, value, description));
}

Option OptionParser::add(const std::string& name, std::vector<std::string>& values,
                         const std::string& description) {
  return Option(app_->add_option(name, values, description));
}

Option OptionParser::add(const std::string& name, int32_t& value, const std::string& description) {
  return Option(app_->add_option(name, value, description));
}

Option OptionParser::add(const std::string& name, double& value, const std::string& description) {
  return Option(app_->add_option(name, value, description));
}

Option OptionParser::add(const std::string& name, std::optional<double>& value,
                         const std::string& description) {
  return Option(app_->add_option(name, value, description));
}

Option OptionParser::add(const std::string& name, std::optional<int32_t>& value,
                         const std::string& description) {
  return Option(app_->add_option(name, value, description));
}

Option OptionParser::flag(const std::string& name, bool& value, const std::string& description) {
  return Option(app_->add_flag(name, value, description));
}

void OptionParser::parse(int argc, const char* const* argv) {
  try {
    app_->parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    throw OptionError{e.what()};
  }
}

// The name must have been added before: CLI11 throws its own exception for an unknown one, and
// only parse turns those into OptionError.
std::size_t OptionParser::count(const std::string& name) const { return app_->count(name); }

// Searches in the order the options were added, not the order typed: with --a added before --b,
// the arguments --b '' --a '' give --a.
std::optional<std::string> OptionParser::given_empty() const {
  for (const CLI::Option* given : app_->get_options()) {
    if (given->get_type_size_max() == 0 || given->count() == 0) continue;
    for (const std::string& value : given->results()) {
      if (value.empty()) return given->get_name();
    }
  }
  return std::nullopt;
}

}  // namespace console
