/*
 * Turns the argument list into a ViewOptions or a single error text, and picks the views to draw
 * when the user named none. parse_view_options first lets the parser fill strings and flags, then
 * converts and checks the texts itself, so that each error can quote what was typed. The first
 * check that fails ends the work, and options are returned only when all have passed. One table of
 * view words serves the parser's check, the conversion to View and view_name alike.
 */
#include "graph/view_options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "command_line/option_parser.hpp"
#include "graph/filter_file.hpp"

namespace graph {
namespace {

struct ViewWord {
  View view;
  const char* word;
};
// A new View needs a row here: without one the option refuses its word and view_name calls it
// "level".
constexpr ViewWord kViewWords[] = {
    {View::Level, "level"},       {View::Magnitude, "magnitude"}, {View::Phase, "phase"},
    {View::Delay, "delay"},       {View::Impulse, "impulse"},     {View::Step, "step"},
    {View::PoleZero, "polezero"},
};

// The whole text must be one finite number. from_chars stops at the first character it can't use,
// so "12dB" leaves r.ptr short of the end and is refused. It also reads "inf" and "nan", which
// isfinite turns away.
std::optional<double> number(std::string_view text) {
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "F1,F2" with 0 <= F1 < F2, far enough apart to be drawn: the width is at
// least a billionth of F2 (a frequency grid of doubles resolves it) and
// 1e-250 (its ticks are no subnormal numbers).
std::optional<std::pair<double, double>> frequency_range(std::string_view text) {
  const std::size_t comma = text.find(',');
  // The split is at the first comma. "1,2,3" leaves "2,3" for the second number, which then fails
  // as a whole.
  if (comma == std::string_view::npos) return std::nullopt;
  const auto lo = number(text.substr(0, comma));
  const auto hi = number(text.substr(comma + 1));
  if (!lo || !hi || *lo < 0.0 || !(*lo < *hi)) return std::nullopt;
  // For "1000,1000.0000001" the width is about 1e-7, below 1e-9 * F2 = 1e-6, so it is refused. The
  // fixed bound decides when F2 itself is tiny, as in "0,1e-260".
  if (*hi - *lo < std::max(1e-9 * *hi, 1e-250)) return std::nullopt;
  return std::pair{*lo, *hi};
}

}  // namespace

std::string_view view_name(View view) {
  for (const ViewWord& w : kViewWords) {
    if (w.view == view) return w.word;
  }
  return "level";
}

ParsedOptions parse_view_options(std::span<const char* const> arguments) {
  ViewOptions o;
  std::vector<std::string> view_words;
  std::string range_text;

  console::OptionParser parser{"GRAPH"};
  std::vector<std::string> words;
  for (const ViewWord& w : kViewWords) words.emplace_back(w.word);
  parser.add("--view", view_words, "a view to draw")
      .check_member(words)
      .expected(1)
      .allow_extra_args(false)
      .take_all();
  parser.flag("--log-frequency", o.log_frequency, "the frequency axis in decades");
  // Read as text: a range check lets NaN through (every comparison with it
  // is false).
  std::string floor_text;
  const console::Option floor = parser.add("--floor", floor_text, "the lowest level drawn, dB");
  console::Option range = parser.add("--range", range_text, "F1,F2: the frequencies shown");
  const console::Option passband = parser.flag("--passband", o.passband, "the level zoomed to the passband");
  std::string samples_text;
  console::Option samples =
      parser.add("--samples", samples_text, "N: the samples of the impulse and step views");
  range.excludes(passband);
  parser.add("--csv", o.csv_prefix, "PREFIX: the numbers of each view in PREFIX.VIEW.csv");
  parser.add("--output", o.output, "NAME.svg: the drawing");
  parser.add("FILE", o.files, "filter files, .sos or .dat").required();

  // The arguments come without the program's name, so one is put in front to give argv its usual
  // shape.
  std::vector<const char*> argv{"GRAPH"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  try {
    parser.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const console::OptionError& e) {
    return {std::nullopt, e.message};
  }
  // Each view once, where it was first named: a repeated one adds nothing
  // but time and size.
  for (const std::string& w : view_words) {
    for (const ViewWord& known : kViewWords) {
      // The outer loop keeps the order of the command line, not of the table: phase, level, phase
      // becomes phase, level.
      if (w == known.word && std::find(o.views.begin(), o.views.end(), known.view) == o.views.end())
        o.views.push_back(known.view);
    }
  }
  // The count catches a range given as an empty text, which is then refused instead of passing for
  // no range.
  if (!range_text.empty() || range.count() > 0) {
    o.range = frequency_range(range_text);
    if (!o.range)
      return {std::nullopt,
              "--range: two frequencies F1,F2 with 0 <= F1 < F2 (F2 - F1 at least 1e-9 F2) expected, not \"" +
                  range_text + "\""};
  }
  if (samples.count() > 0) {
    int32_t n = 0;
    // Reading as an integer refuses "1e3", where it stops at the "e", and reports a number too
    // large for int32_t through r.ec.
    const auto r = std::from_chars(samples_text.data(), samples_text.data() + samples_text.size(), n);
    if (r.ec != std::errc() || r.ptr != samples_text.data() + samples_text.size() || n < 1 ||
        n > kMostSamples)
      return {std::nullopt, "--samples: a whole number of samples from 1 to " + std::to_string(kMostSamples) +
                                " expected, not \"" + samples_text + "\""};
    o.samples = n;
  }
  // The impulse and step views run over samples, not frequencies: a range
  // for them alone would change nothing.
  if (o.range && !o.views.empty() && std::all_of(o.views.begin(), o.views.end(), [](View v) {
        // One frequency view is enough to keep the range: phase with impulse passes, impulse with
        // step does not. An empty list must be excluded beforehand because all_of is true for it,
        // though the default views include the level.
        return v == View::Impulse || v == View::Step;
      }))
    return {std::nullopt,
            "--range: sets the frequencies of the frequency views; the impulse and step views "
            "take --samples N"};
  if (floor.count() > 0) {
    const auto db = number(floor_text);
    if (!db || *db < kLowestFloorDb || *db > kHighestFloorDb)
      return {std::nullopt, "--floor: a level from " + std::to_string(static_cast<int>(kLowestFloorDb)) +
                                " to " + std::to_string(static_cast<int>(kHighestFloorDb)) +
                                " dB expected, not \"" + floor_text + "\""};
    o.floor_db = *db;
  }
  // An empty prefix later means no CSV files, so only the count tells an empty value from an
  // absent option.
  if (parser.count("--csv") > 0 && o.csv_prefix.empty())
    return {std::nullopt, "--csv: a file name prefix expected"};
  if (parser.count("--output") > 0 && o.output.empty())
    return {std::nullopt, "--output: a file name expected"};
  for (const std::string& f : o.files) {
    if (filter_file_kind(f) == FilterFileKind::None) {
      return {std::nullopt,
              f + ": not a filter file (.sos or .dat); a plot name is given alone, without options"};
    }
  }
  return {o, {}};
}

std::vector<View> chosen_views(const ViewOptions& options, FilterFileKind first_file) {
  if (!options.views.empty()) return options.views;
  // Only the first file's kind counts, so the order of mixed files decides the second default
  // view.
  if (first_file == FilterFileKind::Coefficients) {
    return {View::Level, View::Impulse};
  }
  return {View::Level, View::PoleZero};
}

}  // namespace graph
