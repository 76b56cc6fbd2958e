// GRAPH NAME: shows the curve of "NAME.DAT" (513 values, point i at the
// normalised frequency (i - 1)/1024) on the text screen, writes it as
// "NAME.svg" beside the data, and on a terminal waits for one key.
//
// Standard input belongs to the program that started us (its scripted
// answers, when it is not a terminal), so it is read only for the key wait
// and only when it is a terminal.
//
// Exit status: 0 plot shown and SVG written; 1 bad data (nothing drawn, no
// SVG) or SVG not writable; 2 wrong arguments.
#include <unistd.h>

#include <iostream>
#include <string>

#include "console/command_line.hpp"
#include "console/standard_descriptors.hpp"
#include "graph/plot_axes.hpp"
#include "graph/plot_data.hpp"
#include "graph/svg_plot.hpp"
#include "graph/terminal.hpp"
#include "graph/text_plot.hpp"

namespace {

constexpr const char* kPrompt = "Press any key to return";

void wait_if_terminal(bool key_wait) {
  if (!key_wait) return;
  std::cout << kPrompt << std::flush;
  graph::terminal::wait_for_key();
  std::cout << '\n' << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(console::Program::graph, argc, argv)) return *status;
  if (argc != 2 || argv[1][0] == '\0') {
    std::cerr << "usage: GRAPH NAME  (shows NAME.DAT, writes NAME.svg)\n";
    return 2;
  }
  const std::string name = argv[1];
  const bool key_wait = graph::terminal::is_terminal(STDIN_FILENO);
  const bool screen_is_terminal = graph::terminal::is_terminal(STDOUT_FILENO);

  const graph::ReadResult data = graph::read_plot_file(graph::data_file_name(name));
  const std::string svg_name = graph::svg_file_name(name);
  if (!data.ok) {
    std::cout << std::flush;
    std::cerr << "GRAPH: " << data.error << "\nGRAPH: no plot shown, " << svg_name
              << " not written\n"
              << std::flush;
    wait_if_terminal(key_wait);
    return 1;
  }

  const graph::PlotDescription plot = graph::describe_plot(name, data.curve);
  const std::string svg_error =
      graph::write_svg_file(svg_name, graph::svg_document(plot, data.curve));

  const graph::Glyphs glyphs = screen_is_terminal && graph::terminal::takes_utf8()
                                   ? graph::Glyphs::Braille
                                   : graph::Glyphs::Ascii;
  const std::vector<std::string> lines =
      graph::grid_lines(graph::render_screen(plot, data.curve, glyphs));
  if (screen_is_terminal) graph::terminal::clear_screen(std::cout);
  // Rows above the prompt row; the prompt (or nothing) takes the last one.
  for (int32_t r = 0; r < graph::kPromptRow; ++r) std::cout << lines[static_cast<std::size_t>(r)] << '\n';
  std::cout << std::flush;
  if (!svg_error.empty()) std::cerr << "GRAPH: " << svg_error << '\n' << std::flush;

  wait_if_terminal(key_wait);
  return svg_error.empty() ? 0 : 1;
}
