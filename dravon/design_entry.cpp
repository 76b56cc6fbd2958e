#include "dravon/design_entry.hpp"

#include <string>

namespace dravon {
namespace {

using console::Console;
using console::int_field;

// Every real answer: a fixed field of 15 columns with 9 implied decimals.
float read_value(Console& console) { return console.read_real(15, 9); }

void show_error(Console& console, const char* message) { console.show_list({console::text(message)}); }

// The refusal, then the rule the answers broke.
void show_error(Console& console, const char* message, const std::string& rule) {
  show_error(console, message);
  console.notice("    " + rule);
}

int32_t ask_band_count(Console& console) {
  for (;;) {
    console.blank(1);
    console.prompt(" Enter Number of Bands-->");
    const int32_t nb = console.read_menu();
    if (nb >= 2 && nb <= kMaxBands) return nb;
    show_error(console, "   Error in Number of Bands...",
               "The number of bands must be 2 to " + std::to_string(kMaxBands));
  }
}

// Refusals of the layout, one line each.
const char* layout_error(DesignStatus status) {
  switch (status) {
    case DesignStatus::kGridTooShort:
      return "   Error in Band Frequencies: too narrow for the Number of Coefficients...";
    case DesignStatus::kCoincidentAbscissae:
      return "   Error in Band Frequencies: band edges too close together...";
    default: return "   Error in Band Frequencies...";
  }
}

// Band edges, asked until every edge lies in 0 .. 0.5, no band is reversed,
// every band starts above the previous band's stop and the grid holds the
// r+1 extremals.
void ask_band_edges(Console& console, DesignInput& input) {
  for (;;) {
    console.blank(1);
    console.show(" Enter " + int_field(2 * input.bands, 2) + " values for normalized band frequencies");
    for (int32_t k = 1; k <= input.bands; ++k) {
      // Edge 2k-1 (start) and 2k (stop) of band k, stored from index 0.
      console.prompt(" Enter Band " + int_field(k, 1) + " Start Frequency-->");
      input.edges[static_cast<size_t>(2 * k - 2)] = read_value(console);
      console.prompt(" Enter Band " + int_field(k, 1) + " Stop Frequency-->");
      input.edges[static_cast<size_t>(2 * k - 1)] = read_value(console);
    }
    const auto refusal = layout_refusal(input.length, input.bands, input.density, input.edges);
    if (!refusal) return;
    show_error(console, layout_error(*refusal),
               *refusal == DesignStatus::kGridTooShort || *refusal == DesignStatus::kCoincidentAbscissae
                   ? "The bands must leave room for the grid of the coefficients"
                   : "Every edge must lie in 0 to 0.5, each band start at or below its stop and above the "
                     "stop of the band before");
    // The edges outside 0 .. 0.5 by name, as read.
    for (int32_t e = 0; e < 2 * input.bands; ++e) {
      const float edge = input.edges[static_cast<size_t>(e)];
      if (!(edge >= 0.0f && edge <= 0.5f)) console::out_of_range(console, edge, "0 to 0.5");
    }
  }
}

void ask_amplitudes(Console& console, DesignInput& input) {
  console.blank(1);
  console.show(" Enter Amplitude Factors for " + int_field(input.bands, 1) + " Bands");
  for (int32_t b = 1; b <= input.bands; ++b) {
    console.prompt(" Enter Amplitude Factor for Band " + int_field(b, 1) + " -->");
    input.amplitudes[static_cast<size_t>(b - 1)] = read_value(console);
  }
}

// Weights, asked until all are greater than zero.
void ask_weights(Console& console, DesignInput& input) {
  for (;;) {
    console.blank(1);
    console.show(" Enter Weighting Factors for " + int_field(input.bands, 1) + " Bands");
    bool positive = true;
    for (int32_t b = 1; b <= input.bands; ++b) {
      console.prompt(" Enter Weighting Factor for Band " + int_field(b, 1) + " -->");
      const float w = read_value(console);
      input.weights[static_cast<size_t>(b - 1)] = w;
      if (!(w > 0.0f)) positive = false;
    }
    if (positive) return;
    show_error(console, "   Error in Weighting Factors...", "Every weighting factor must be more than 0");
    for (int32_t b = 0; b < input.bands; ++b) {
      const float w = input.weights[static_cast<size_t>(b)];
      if (!(w > 0.0f)) console::out_of_range(console, w, "more than 0");
    }
  }
}

}  // namespace

int32_t ask_length(Console& console) {
  console.clrscr();
  for (;;) {
    console.blank(1);
    console.show(" Enter Number of Filter coefficients");
    console.show(" XXXX");
    const int32_t n = console.read_count();
    if (n >= kMinCoefficients && n <= kMaxCoefficients) return n;
    show_error(console, "   Error in Number of Coefficients...",
               "The number of coefficients must be " + std::to_string(kMinCoefficients) + " to " +
                   std::to_string(kMaxCoefficients));
  }
}

AcceptedDesign ask_bands_and_design(Console& console, int32_t length, const PreparedDesign* prepared) {
  AcceptedDesign accepted;
  DesignInput& input = accepted.input;
  input.length = length;
  input.density = kDefaultDensity;
  input.bands = ask_band_count(console);
  for (;;) {
    ask_band_edges(console, input);
    ask_amplitudes(console, input);
    ask_weights(console, input);
    accepted.prepared = prepared != nullptr && prepared->input == input;
    accepted.result = accepted.prepared ? prepared->result : design(input);
    if (has_coefficients(accepted.result.status)) return accepted;
    // What the checks above let through: a design whose values leave single
    // precision (huge amplitudes or weights, or a band region so narrow for
    // the length that the stretched polynomial overflows). Either may be the
    // cause, so the line blames neither, and edges, amplitudes and weights
    // are asked again. Console lines stay within the 80 columns.
    const DesignStatus status = accepted.result.status;
    if (status == DesignStatus::kOverflow) {
      show_error(console, "   Error in Band Specification: the design overflows single precision...");
    } else {
      show_error(console, layout_error(status));
    }
  }
}

}  // namespace dravon
