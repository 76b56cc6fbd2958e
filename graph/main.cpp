// GRAPH NAME: shows the curve of "NAME.DAT" (513 values, point i at the
// normalised frequency (i - 1)/1024) on the text screen, writes it as
// "NAME.svg" beside the data, and on a terminal waits for one key.
//
// GRAPH [options] FILE.sos|FILE.dat ...: reads designed filters (the
// sections of an IIR cascade, the coefficients of an FIR filter), computes
// the chosen views of every file (level, phase, group delay, impulse and
// step response, poles and zeros), shows the first on the screen and
// writes them all, stacked, to one SVG ("FILE.sos.svg" after the first
// file unless --output names another), and with --csv their numbers.
// The options are described in graph/view_options.hpp.
//
// On a terminal the frame fits the terminal's size; on plain streams it
// is the 80 x 25 screen.
//
// Standard input belongs to the program that started us (its scripted
// answers, when it is not a terminal), so it is read only for the key wait
// and only when it is a terminal.
//
// Exit status: 0 plot shown and SVG written; 1 bad data (nothing drawn, no
// SVG); 2 wrong arguments (nothing written); 5 a file (the SVG, a CSV) or
// standard output not writable. Ctrl-C at the key wait ends GRAPH by
// SIGINT.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "base/status.hpp"
#include "console/standard_descriptors.hpp"
#include "files/file_identity.hpp"
#include "files/whole_file.hpp"
#include "graph/filter_file.hpp"
#include "graph/filter_plot.hpp"
#include "graph/filter_response.hpp"
#include "graph/plot_axes.hpp"
#include "graph/plot_data.hpp"
#include "graph/program_info.hpp"
#include "graph/svg_plot.hpp"
#include "graph/terminal.hpp"
#include "graph/text_plot.hpp"
#include "graph/view_options.hpp"
#include "graph/view_set.hpp"
#include "graph/view_svg.hpp"

namespace {

constexpr const char* kPrompt = "Press any key to return";
struct Streams {
  bool key_wait = false;            // standard input is a terminal
  bool screen_is_terminal = false;  // standard output is one
  std::string shown;                // the screen drawn, to draw again after Ctrl-Z and fg
};

void wait_if_terminal(const Streams& streams) {
  if (!streams.key_wait) return;
  std::cout << kPrompt << std::flush;
  graph::terminal::wait_for_key(kPrompt, streams.shown);
  std::cout << '\n' << std::flush;
}

// Every way out after the arguments are taken: the key wait when there is
// one, then the attributes reset on a terminal.
int finish(const Streams& streams, int status) {
  wait_if_terminal(streams);
  std::cout << std::flush;
  graph::terminal::reset_attributes();
  if (!std::cout.good()) {
    std::cerr << "GRAPH: Cannot write standard output\n" << std::flush;
    if (status == console::kStatusCompleted || status == console::kStatusStopped)
      status = console::kStatusWriteFailed;
  }
  return status;
}

// What is to be shown: one plot and its SVG document, or why not.
struct Drawing {
  std::string error;
  graph::PlotDescription plot;
  std::vector<float> values;
  std::string svg;
};

Drawing plot_file_drawing(const std::string& name) {
  Drawing d;
  const graph::ReadResult data = graph::read_plot_file(graph::data_file_name(name));
  if (!data.ok) {
    d.error = data.error;
    return d;
  }
  d.plot = graph::describe_plot(name, data.curve);
  d.values.assign(data.curve.begin(), data.curve.end());
  d.svg = graph::svg_document(d.plot, d.values);
  return d;
}

graph::ScreenSize screen_size(const Streams& streams) {
  if (!streams.screen_is_terminal) return graph::kStandardScreen;
  return graph::terminal::size_of(STDOUT_FILENO).value_or(graph::kStandardScreen);
}

constexpr const char* kUsage =
    "usage: GRAPH NAME  (shows NAME.DAT, writes NAME.svg)\n"
    "       GRAPH [--view level|magnitude|phase|delay|impulse|step|polezero]... [--log-frequency]\n"
    "             [--floor DB] [--range F1,F2 | --passband] [--samples N] [--csv PREFIX]\n"
    "             [--output NAME.svg] FILE.sos|FILE.dat...\n";

void show_screen(Streams& streams, const std::vector<std::string>& lines, bool fits,
                 const std::string& svg_note) {
  std::ostringstream screen;
  if (streams.screen_is_terminal) graph::terminal::clear_screen(screen);
  if (!fits) {
    screen << "The terminal is too small for the plot" << svg_note << '\n';
  } else {
    // Rows above the prompt row; the prompt (or nothing) takes the last one.
    for (std::size_t r = 0; r + 1 < lines.size(); ++r) screen << lines[r] << '\n';
  }
  streams.shown = screen.str();
  std::cout << streams.shown << std::flush;
}

graph::Glyphs glyphs_for(const Streams& streams) {
  return streams.screen_is_terminal && graph::terminal::takes_utf8() ? graph::Glyphs::Braille
                                                                     : graph::Glyphs::Ascii;
}

// Why an output would be written over an input file or over another
// output, the names compared as the file system sees them; empty when none
// would.
std::string colliding_output(const graph::ViewOptions& options, const std::string& svg_name) {
  struct Output {
    std::string name, option;
  };
  std::vector<Output> outputs{{svg_name, options.output.empty() ? "FILE" : "--output"}};
  if (!options.csv_prefix.empty()) {
    for (const graph::View view :
         graph::chosen_views(options, graph::filter_file_kind(options.files.front())))
      outputs.push_back({graph::csv_file_name(options.csv_prefix, view), "--csv"});
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (const std::string& file : options.files) {
      if (console::same_file(outputs[i].name, file))
        return outputs[i].option + ": " + outputs[i].name + " is the input file " + file +
               "; the design would be lost";
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (console::same_file(outputs[i].name, outputs[j].name))
        return outputs[i].option + ": " + outputs[i].name + " is also the " + outputs[j].option + " file";
    }
  }
  return "";
}

// GRAPH on filter files, with its options.
int filter_views(int argc, char** argv) {
  const graph::ParsedOptions parsed =
      graph::parse_view_options(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!parsed.options) {
    std::cerr << "GRAPH: " << graph::printable(parsed.error) << '\n' << kUsage << std::flush;
    graph::terminal::reset_attributes();
    return console::kStatusUsage;
  }
  const graph::ViewOptions& options = *parsed.options;
  Streams streams;
  streams.key_wait = graph::terminal::is_terminal(STDIN_FILENO);
  streams.screen_is_terminal = graph::terminal::is_terminal(STDOUT_FILENO);
  const std::string svg_name =
      options.output.empty() ? graph::svg_file_name(options.files.front()) : options.output;
  if (const std::string clash = colliding_output(options, svg_name); !clash.empty()) {
    std::cerr << "GRAPH: " << graph::printable(clash) << '\n' << kUsage << std::flush;
    graph::terminal::reset_attributes();
    return 2;
  }

  std::vector<graph::NamedFilter> filters;
  for (const std::string& file : options.files) {
    graph::FilterRead read = graph::read_filter_file(file, graph::filter_file_kind(file));
    if (!read.ok) {
      std::cerr << "GRAPH: " << graph::printable(read.error) << "\nGRAPH: no plot shown, "
                << graph::printable(svg_name) << " not written\n"
                << std::flush;
      return finish(streams, console::kStatusStopped);
    }
    filters.push_back({file, std::move(read.filter)});
  }
  const graph::ViewSetResult views = graph::compute_views(filters, options);
  if (!views.set) {
    std::cerr << "GRAPH: " << graph::printable(views.error) << "\nGRAPH: no plot shown, "
              << graph::printable(svg_name) << " not written\n";
    if (views.status == 2) std::cerr << kUsage;
    std::cerr << std::flush;
    if (views.status == 2) {
      graph::terminal::reset_attributes();
      return console::kStatusUsage;
    }
    return finish(streams, views.status);
  }
  const graph::ViewSet& set = *views.set;

  std::vector<std::string> errors;
  if (std::string e = graph::write_svg_file(svg_name, graph::views_svg_document(set)); !e.empty()) {
    errors.push_back(e);
  }
  if (!options.csv_prefix.empty()) {
    std::size_t next_curves = 0;
    std::vector<graph::View> written;
    for (const graph::View view : set.views) {
      const bool repeated = std::find(written.begin(), written.end(), view) != written.end();
      const std::string text = view == graph::View::PoleZero
                                   ? graph::pole_zero_csv(set)
                                   : graph::curves_csv(set, set.curves[next_curves]);
      if (view != graph::View::PoleZero) ++next_curves;
      if (repeated) continue;
      written.push_back(view);
      const std::string name = graph::csv_file_name(options.csv_prefix, view);
      std::string reason;
      if (!console::write_whole_file(name, text, reason))
        errors.push_back(name + ": cannot be written (" + reason + ")");
    }
  }

  // Below a level plot, the lines of its misses (a few at most), taken
  // from the plot's rows so that the screen keeps its size.
  graph::ScreenSize size = screen_size(streams);
  std::vector<std::string> notes;
  if (set.views.front() == graph::View::Level) {
    for (std::size_t i = 0; i < set.misses.size() && notes.size() < 3; ++i) {
      if (set.misses[i]) {
        notes.push_back(graph::fitted_title(
            graph::miss_caption(set.names[i], *set.misses[i], set.names.size() > 1, set.unit), size.cols));
      }
    }
  }
  // Below a pole-zero plot, the files whose roots were not sought.
  if (set.views.front() == graph::View::PoleZero) {
    for (std::size_t i = 0; i < set.roots.size() && notes.size() < 3; ++i) {
      if (set.roots[i].unsolved_taps > 0) {
        notes.push_back(graph::fitted_title(
            graph::unsolved_note(set.names[i], set.roots[i], set.names.size() > 1), size.cols));
      }
    }
  }
  size.rows -= static_cast<int32_t>(notes.size());
  const bool fits = graph::fits_a_plot(size);
  std::vector<std::string> lines;
  if (fits) {
    // Overlaid files on a terminal each take a colour (the title's names
    // theirs, as the legend), unless NO_COLOR asks for none.
    const graph::OwnedScreen screen = graph::owned_views_screen(set, glyphs_for(streams), size);
    const char* no_colour = std::getenv("NO_COLOR");
    const bool colours =
        streams.screen_is_terminal && set.names.size() > 1 && (no_colour == nullptr || *no_colour == '\0');
    lines = colours ? graph::coloured_lines(screen) : graph::grid_lines(screen.grid);
    lines.insert(lines.end() - 1, notes.begin(), notes.end());
  }
  show_screen(streams, lines, fits,
              errors.empty() ? "; it is in " + graph::printable(svg_name) : std::string());
  for (const std::string& e : errors) std::cerr << "GRAPH: " << graph::printable(e) << '\n';
  std::cerr << std::flush;
  return finish(streams, errors.empty() ? console::kStatusCompleted : console::kStatusWriteFailed);
}

}  // namespace

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(graph::program_info(), argc, argv)) return *status;
  if (argc < 2 || argv[1][0] == '\0') {
    std::cerr << kUsage;
    graph::terminal::reset_attributes();
    return console::kStatusUsage;
  }
  // One argument that is not a filter file is a plot name, whatever it
  // looks like, as the designers start the viewer; everything else is the
  // filter files' command line.
  if (argc != 2 || graph::filter_file_kind(argv[1]) != graph::FilterFileKind::None) {
    return filter_views(argc, argv);
  }
  const std::string argument = argv[1];
  Streams streams;
  streams.key_wait = graph::terminal::is_terminal(STDIN_FILENO);
  streams.screen_is_terminal = graph::terminal::is_terminal(STDOUT_FILENO);

  const Drawing drawing = plot_file_drawing(argument);
  const std::string svg_name = graph::svg_file_name(argument);
  if (!drawing.error.empty()) {
    std::cout << std::flush;
    std::cerr << "GRAPH: " << graph::printable(drawing.error) << "\nGRAPH: no plot shown, "
              << graph::printable(svg_name) << " not written\n"
              << std::flush;
    return finish(streams, console::kStatusStopped);
  }

  const std::string svg_error = graph::write_svg_file(svg_name, drawing.svg);

  const graph::ScreenSize size = screen_size(streams);
  const bool fits = graph::fits_a_plot(size);
  std::vector<std::string> lines;
  if (fits)
    lines = graph::grid_lines(graph::render_screen(drawing.plot, drawing.values, glyphs_for(streams), size));
  show_screen(streams, lines, fits,
              svg_error.empty() ? "; it is in " + graph::printable(svg_name) : std::string());
  if (!svg_error.empty()) std::cerr << "GRAPH: " << graph::printable(svg_error) << '\n' << std::flush;
  return finish(streams, svg_error.empty() ? console::kStatusCompleted : console::kStatusWriteFailed);
}
