/*
 * Puts a design into words: check_lines gives the short summary, and log_lines gives a full record
 * that ends with that same summary. Measured and optimum figures are printed to six digits, the
 * request's own figures to ten. Band lines pair the request's bands with the measurements by
 * index, so both lists must be in the same order.
 */
#include "firdesign/report.hpp"

#include <cstdio>

#include "filter_file/writer.hpp"
#include "firdesign/dat_file.hpp"
#include "firdesign/number_text.hpp"

namespace firdesign {
namespace {

std::string digits(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::Plain: return "plain";
    case Kind::Hilbert: return "hilbert";
    case Kind::Differentiator: return "differentiator";
  }
  return "";
}

}  // namespace

// Also called by log_lines, so a change to these lines changes the log as well.
std::vector<std::string> check_lines(const Request& request, const Design& design) {
  std::vector<std::string> lines;
  // Only a searched length is reported, with its reason; a length the user gave is not repeated.
  if (!request.length)
    lines.push_back("Length: " + std::to_string(design.length) + ", " + design.length_reason);
  const double fs = request.spec.fs;
  for (size_t i = 0; i < design.measured.size(); ++i) {
    const BandMeasure& m = design.measured[i];
    const dsp::FirBand& b = request.spec.bands[i];
    std::string l = "Band " + std::to_string(i + 1) + ": " + digits(b.lo) + " to " + digits(b.hi) +
                    ": worst deviation " + six_digits(m.worst_deviation) + " at " + digits(m.worst_at * fs);
    if (m.ripple_db) l += ", ripple " + six_digits(*m.ripple_db) + " dB";
    if (m.attenuation_db) l += ", attenuation " + six_digits(*m.attenuation_db) + " dB";
    if (b.target == dsp::FirBand::Target::Ripple) l += " (at most " + six_digits(b.target_db) + " dB asked)";
    if (b.target == dsp::FirBand::Target::Attenuation)
      l += " (at least " + six_digits(b.target_db) + " dB asked)";
    lines.push_back(l);
  }
  if (design.optimum)
    lines.push_back("Optimum: the best possible weighted error lies between " +
                    six_digits(design.optimum->lower) + " and " + six_digits(design.optimum->upper) +
                    " (within " + six_digits(design.optimum->gap_db()) + " dB)");
  for (const std::string& w : design.warnings) lines.push_back(w);
  return lines;
}

std::vector<std::string> log_lines(const Request& request, const Design& design, int32_t number_of_design) {
  std::vector<std::string> lines;
  lines.push_back("****** FILTER DESIGN NUMBER " + std::to_string(number_of_design) + " ******");
  std::string method = std::string("Method: ") + method_name(request.method);
  if (request.method == Method::Window) method += ", window " + std::string(window_name(request.window));
  lines.push_back(method);
  // Any kind but Plain is logged as odd, whatever request.symmetry holds.
  lines.push_back(std::string("Kind: ") + kind_name(request.kind) + ", symmetry " +
                  (request.kind != Kind::Plain || request.symmetry == Symmetry::Odd ? "odd" : "even") +
                  (request.halfband ? ", half-band" : "") + (request.minimum_phase ? ", minimum phase" : ""));
  lines.push_back("FS = " + digits(request.spec.fs));
  for (size_t i = 0; i < request.spec.bands.size(); ++i) {
    const dsp::FirBand& b = request.spec.bands[i];
    std::string l = "Band " + std::to_string(i + 1) + ": " + digits(b.lo) + " to " + digits(b.hi) +
                    ", amplitude " + digits(b.amp_lo);
    if (b.amp_hi != b.amp_lo) l += " to " + digits(b.amp_hi);
    l += ", weight " + digits(b.weight);
    if (b.target == dsp::FirBand::Target::Ripple) l += ", ripple " + digits(b.target_db) + " dB";
    if (b.target == dsp::FirBand::Target::Attenuation) l += ", attenuation " + digits(b.target_db) + " dB";
    lines.push_back(l);
  }
  // A failed design ends its record here, after the request and the reason, with no length, taps
  // or check lines.
  if (!design.failure.empty()) {
    lines.push_back("No design: " + design.failure);
    return lines;
  }
  // Counted from the taps themselves. After a length search, check_lines adds a second Length line
  // that carries the reason.
  lines.push_back("Length: " + std::to_string(design.taps.size()));
  lines.push_back("Taps, h(0) first:");
  for (double h : design.taps) lines.push_back(tap_text(h));
  for (const std::string& l : check_lines(request, design)) lines.push_back(l);
  return lines;
}

bool write_dat(const std::string& name, const Request& request, const Design& design, bool normalised,
               std::string& error) {
  return filter_file::write_filter_file(name, dat_text(request, design, normalised), error);
}

}  // namespace firdesign
