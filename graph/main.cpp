// GRAPH NAME: shows the curve of "NAME.DAT" (513 values, point i at the
// normalised frequency (i - 1)/1024) on the text screen, writes it as
// "NAME.svg" beside the data, and on a terminal waits for one key.
//
// GRAPH FILE.sos / GRAPH FILE.dat: reads a designed filter (the sections
// of an IIR cascade, the coefficients of an FIR filter), computes its
// response, shows the level in dB the same way and writes "FILE.sos.svg"
// or "FILE.dat.svg" with the level and the pole-zero diagram or the
// impulse response.
//
// On a terminal the frame fits the terminal's size; on plain streams it
// is the 80 x 25 screen.
//
// Standard input belongs to the program that started us (its scripted
// answers, when it is not a terminal), so it is read only for the key wait
// and only when it is a terminal.
//
// Exit status: 0 plot shown and SVG written; 1 bad data (nothing drawn, no
// SVG) or SVG not writable; 2 wrong arguments. Ctrl-C at the key wait ends
// GRAPH by SIGINT.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "console/standard_descriptors.hpp"
#include "graph/filter_file.hpp"
#include "graph/filter_plot.hpp"
#include "graph/filter_response.hpp"
#include "graph/plot_axes.hpp"
#include "graph/plot_data.hpp"
#include "graph/program_info.hpp"
#include "graph/svg_plot.hpp"
#include "graph/terminal.hpp"
#include "graph/text_plot.hpp"

namespace {

constexpr const char* kPrompt = "Press any key to return";

struct Streams {
  bool key_wait = false;            // standard input is a terminal
  bool screen_is_terminal = false;  // standard output is one
};

void wait_if_terminal(const Streams& streams) {
  if (!streams.key_wait) return;
  std::cout << kPrompt << std::flush;
  graph::terminal::wait_for_key();
  std::cout << '\n' << std::flush;
}

// Every way out after the arguments are taken: the key wait when there is
// one, then the attributes reset on a terminal.
int finish(const Streams& streams, int status) {
  wait_if_terminal(streams);
  std::cout << std::flush;
  graph::terminal::reset_attributes();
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

Drawing filter_drawing(const std::string& file, graph::FilterFileKind kind) {
  Drawing d;
  const graph::FilterRead read = graph::read_filter_file(file, kind);
  if (!read.ok) {
    d.error = read.error;
    return d;
  }
  d.plot = graph::describe_filter_plot(file, read.filter);
  d.values = graph::level_db(read.filter);
  d.svg = graph::filter_svg_document(d.plot, d.values, read.filter);
  return d;
}

graph::ScreenSize screen_size(const Streams& streams) {
  if (!streams.screen_is_terminal) return graph::kStandardScreen;
  return graph::terminal::size_of(STDOUT_FILENO).value_or(graph::kStandardScreen);
}

}  // namespace

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(graph::program_info(), argc, argv)) return *status;
  if (argc != 2 || argv[1][0] == '\0') {
    std::cerr
        << "usage: GRAPH NAME  (shows NAME.DAT, writes NAME.svg)\n"
           "       GRAPH FILE.sos | FILE.dat  (draws the filter, writes FILE.sos.svg or FILE.dat.svg)\n";
    graph::terminal::reset_attributes();
    return 2;
  }
  const std::string argument = argv[1];
  Streams streams;
  streams.key_wait = graph::terminal::is_terminal(STDIN_FILENO);
  streams.screen_is_terminal = graph::terminal::is_terminal(STDOUT_FILENO);

  const graph::FilterFileKind kind = graph::filter_file_kind(argument);
  const Drawing drawing =
      kind == graph::FilterFileKind::None ? plot_file_drawing(argument) : filter_drawing(argument, kind);
  const std::string svg_name = graph::svg_file_name(argument);
  if (!drawing.error.empty()) {
    std::cout << std::flush;
    std::cerr << "GRAPH: " << drawing.error << "\nGRAPH: no plot shown, " << svg_name << " not written\n"
              << std::flush;
    return finish(streams, 1);
  }

  const std::string svg_error = graph::write_svg_file(svg_name, drawing.svg);

  const graph::ScreenSize size = screen_size(streams);
  if (streams.screen_is_terminal) graph::terminal::clear_screen(std::cout);
  if (!graph::fits_a_plot(size)) {
    std::cout << "The terminal is too small for the plot"
              << (svg_error.empty() ? "; it is in " + svg_name : std::string()) << '\n';
  } else {
    const graph::Glyphs glyphs = streams.screen_is_terminal && graph::terminal::takes_utf8()
                                     ? graph::Glyphs::Braille
                                     : graph::Glyphs::Ascii;
    const std::vector<std::string> lines =
        graph::grid_lines(graph::render_screen(drawing.plot, drawing.values, glyphs, size));
    // Rows above the prompt row; the prompt (or nothing) takes the last one.
    for (std::size_t r = 0; r + 1 < lines.size(); ++r) std::cout << lines[r] << '\n';
  }
  std::cout << std::flush;
  if (!svg_error.empty()) std::cerr << "GRAPH: " << svg_error << '\n' << std::flush;
  return finish(streams, svg_error.empty() ? 0 : 1);
}
