/*
 * Runs the question-and-answer loop that turns typed answers into IIR designs, and words the
 * results. Each turn settles a prototype and a band type, asks for edges, sampling frequency and
 * attenuations until they are valid, and takes the outcome from the options or from design(). A
 * refusal is put on the console and in the log and ends the turn; a finished design also goes to
 * the sections file. The specification, both menu choices and the design count live across turns.
 * The wording of refusals, orders and checks is built as plain strings, without console or file,
 * so other callers can share it.
 */
#include "iirdesign/iirdesign.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/read_field.hpp"
#include "files/record_file.hpp"
#include "filter_file/sos_file.hpp"
#include "filter_file/writer.hpp"
#include "iir/dialogue.hpp"
#include "iir/sos_file.hpp"
#include "iirdesign/design_entry.hpp"

namespace iirdesign {

namespace {

using console::Console;
using console::RecordFile;

void show(Console& c, std::string_view text) { c.show_list({console::text(text)}); }

// A number for the console and the log: up to 10 significant digits, never
// a NaN or an infinity.
std::string number(double v) {
  // A NaN compares false with 0 and so takes the same words as minus infinity.
  if (!std::isfinite(v)) return v > 0 ? "beyond the range of double" : "below the range of double";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

// A pole modulus with all its digits: 1 - 1e-15 is not 1.
std::string modulus(double v) {
  if (!std::isfinite(v)) return number(v);
  char buffer[40];
  // Sixteen digits keep a modulus just inside the circle apart from 1: the largest double below 1
  // prints as 0.9999999999999999, where the ten digits of number() would round it to 1.
  std::snprintf(buffer, sizeof buffer, "%.16g", v);
  return buffer;
}

// An entered value in its shortest exact form, as filter.sos has it.
std::string entered(double v) {
  char buffer[32];
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
  // the error code is not looked at. to_chars writes no terminating zero, hence the string built
  // from the two pointers.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

// Two spellings of the same unit: this one for the prompts of the dialogue, short_unit for the log
// and the check lines.
const char* unit_name(bool hertz) { return hertz ? "Hz" : "Rad/Sec"; }
const char* short_unit(bool hertz) { return hertz ? "Hz" : "rad/s"; }

// Asks a whole group again until valid() holds; there is no other way out. The ask callbacks store
// straight into the specification, so on a repeat the rejected numbers are the previous values
// handed to the questions.
template <typename Ask, typename Valid>
void entry_group(Console& c, int32_t blanks, Ask ask, Valid valid, std::string_view error) {
  for (;;) {
    c.blank(blanks);
    ask();
    if (valid()) return;
    show(c, error);
    show(c, "Please enter again....");
  }
}

// Fills every field of s that its band uses; s.band must be set before the call. The unit changes
// only the prompts: edges and sampling frequency are stored as typed, so they must share one unit.
// The groups run in a fixed order because later tests read earlier answers: the sampling frequency
// is judged against the edges, and the passband attenuation against the stopband's.
void enter_specification(Console& c, Specification& s, bool hertz) {
  const std::string unit = unit_name(hertz);
  const auto ask = [&](const std::string& prompt, double previous) {
    show(c, prompt);
    return console::read_double_answer(c, previous);
  };
  if (is_band(s.band)) {
    entry_group(
        c, 2,
        [&] {
          s.ws1 = ask("Enter Lower Edge of Stopband in " + unit + "...", s.ws1);
          s.ws2 = ask("Enter Higher Edge of Stopband in " + unit + "...", s.ws2);
          s.wp1 = ask("Enter Lower Edge of Passband in " + unit + "...", s.wp1);
          s.wp2 = ask("Enter Higher Edge of Passband in " + unit + "...", s.wp2);
        },
        [&] { return edges_valid(s); }, "You have entered invalid parameters (edges above 0, in order)");
  } else {
    entry_group(
        c, 2,
        [&] {
          s.ws = ask("Enter Stopband Cutoff Freq. in " + unit + "...", s.ws);
          s.wp = ask("Enter Passband Cutoff Freq. in " + unit + "...", s.wp);
        },
        [&] { return edges_valid(s); }, "You have entered invalid parameters (edges above 0, in order)");
  }
  // Edges of 1000 and 2000 call for a sampling frequency above 4000 in the same unit, so this
  // question can only follow the edges.
  entry_group(
      c, 1, [&] { s.fs = ask("Enter Sampling Frequency in " + unit + "...", s.fs); },
      [&] { return sampling_valid(s); },
      "You have entered invalid sampling freq. (more than twice every edge)");
  // 150 is accepted and 0 is not; a NaN fails both comparisons and is asked for again.
  entry_group(
      c, 1, [&] { s.as = ask("Enter Stopband Attenuation in dB...", s.as); },
      [&] { return s.as > 0.0 && s.as <= 150.0; },
      "You have entered invalid stopband attn. (above 0, at most 150 dB)");
  entry_group(
      c, 1, [&] { s.ap = ask("Enter Passband Attenuation in dB...", s.ap); },
      [&] { return passband_valid(s.ap, s.as); },
      "You have entered invalid passband attn. (above 0, at most 10 dB, below the stopband attn.)");
}

const char* band_name(Band b) {
  switch (b) {
    case Band::lowpass: return "lowpass";
    case Band::highpass: return "highpass";
    case Band::bandpass: return "bandpass";
    case Band::bandstop: return "bandstop";
  }
  return "";
}

// Logs the input with entered() rather than number(), so that the figures in the log reproduce the
// design exactly instead of being rounded to ten digits.
void write_specification(RecordFile& log, Prototype p, const Specification& s, bool hertz) {
  const std::string unit = std::string(" ") + short_unit(hertz);
  log.write(" Prototype: " + std::string(prototype_title(p)));
  log.write(std::string(" Type: ") + band_name(s.band));
  if (is_band(s.band)) {
    log.write(" WS1 = " + entered(s.ws1) + unit);
    log.write(" WS2 = " + entered(s.ws2) + unit);
    log.write(" WP1 = " + entered(s.wp1) + unit);
    log.write(" WP2 = " + entered(s.wp2) + unit);
  } else {
    log.write(" WS = " + entered(s.ws) + unit);
    log.write(" WP = " + entered(s.wp) + unit);
  }
  log.write(" FS = " + entered(s.fs) + unit);
  log.write(" AS = " + entered(s.as) + " dB");
  log.write(" AP = " + entered(s.ap) + " dB");
}

}  // namespace

// Expects an outcome whose status is not ok: whatever is not above_limit falls through to one of
// the two texts without a needed order. The needed order is printed as a floating-point value with
// no decimals. snprintf cuts a text that would outgrow the buffer.
std::string refusal_text(const Outcome& o, Prototype p) {
  char buffer[160];
  if (o.status == OutcomeStatus::above_limit)
    std::snprintf(buffer, sizeof buffer,
                  "No design: this specification needs order %.0f, the limit is order %d", o.needed_order,
                  static_cast<int>(order_limit(p)));
  else if (p == Prototype::bessel)
    std::snprintf(buffer, sizeof buffer,
                  "No design: no Bessel filter up to the limit, order %d, meets this specification",
                  static_cast<int>(order_limit(p)));
  else
    std::snprintf(buffer, sizeof buffer,
                  "No design: this specification needs an unbounded order, the limit is order %d",
                  static_cast<int>(order_limit(p)));
  return buffer;
}

namespace {

std::string section_row(const iir::Biquad& s) { return " " + iir::coefficients_line(s); }

bool finite_sections(const std::vector<iir::Biquad>& sections) {
  return std::all_of(sections.begin(), sections.end(), [](const iir::Biquad& q) {
    return std::all_of(q.b.begin(), q.b.end(), [](double v) { return std::isfinite(v); }) &&
           std::all_of(q.a.begin(), q.a.end(), [](double v) { return std::isfinite(v); });
  });
}

// Checks the sections before the writer is called: if a coefficient is NaN or infinite, the &&
// stops there, no file is written and the reason set at the start is the one reported.
void write_sos(Console& c, const std::string& name, int32_t ndes, Prototype p, const Specification& s,
               const Outcome& o, bool hertz) {
  std::string reason = "its sections are not finite numbers";
  filter_file::SosHeader h;
  h.program = "iirdesign";
  h.prototype = prototype_name(p);
  h.design = ndes;
  h.spec = s;
  // Must follow the copy of s, which would otherwise overwrite the unit.
  h.spec.unit = hertz ? dsp::FrequencyUnit::hertz : dsp::FrequencyUnit::rad_per_s;
  h.order = o.order;
  h.gain_spread = o.design.gain_spread;
  const bool written =
      finite_sections(o.design.sections) &&
      filter_file::write_filter_file(name, filter_file::sos_text(h, o.design.sections), reason);
  if (!written) c.file_error(name, reason);
}

void show_prototype_menu(Console& c) {
  c.clrscr();
  c.blank(3);
  show(c, "Select the prototype of the IIR Filter....");
  c.blank(2);
  show(c, " 1 = Butterworth");
  show(c, " 2 = Chebyshev I");
  show(c, " 3 = Chebyshev II (inverse Chebyshev)");
  show(c, " 4 = Elliptic");
  show(c, " 5 = Bessel");
  show(c, " 0 = Quit the Program");
  c.blank(2);
  show(c, "Enter 1,2,3,4,5, or 0......");
}

[[noreturn]] void stop_on_file_error(Console& c, const RecordFile& file) {
  c.stop_on_file_error(file.name(), file.error());
}

}  // namespace

// fixed takes precedence over raised. A bandpass asked for at order 4 gives " Order: 4 (as asked):
// prototype order 4, filter order 8".
std::string order_record(const Outcome& o, bool fixed) {
  const std::string n = std::to_string(o.order);
  // The order is the lowpass prototype's; a bandpass or bandstop doubles
  // it, and the line says both, in the words GRAPH's title uses.
  const std::string band = is_band(o.geometry.band)
                               ? ": prototype order " + n + ", filter order " + std::to_string(2 * o.order)
                               : "";
  if (fixed) return " Order: " + n + " (as asked)" + band;
  if (o.raised) return " Order: " + n + " (the closed form's minimum, raised until the check was met)" + band;
  return " Order: " + n + " (the minimum for this specification)" + band;
}

// A sound check returns one line at once. Otherwise the lines come in the order stability, peak,
// bands, cause; without a finite peak the band list is empty, so the loop adds nothing and the
// cause follows directly.
std::vector<std::string> check_records(const DesignCheck& check, const Specification& s, bool hertz,
                                       bool fixed_order) {
  if (check.sound()) return {" Check: every pole inside the unit circle; AP and AS met over every band"};
  std::vector<std::string> records;
  if (check.stable)
    records.push_back(" Check: every pole inside the unit circle (largest modulus " +
                      modulus(check.largest_pole_modulus) + ")");
  else
    records.push_back(" Check: section " + std::to_string(check.unstable_section) +
                      " has a pole on or outside the unit circle (largest modulus " +
                      modulus(check.largest_pole_modulus) + ")");
  if (!check.finite_peak)
    records.push_back(check.peak_infinite ? " Check: a pole on the unit circle in a passband"
                                          : " Check: no response left in the passbands");
  const std::string unit = std::string(" ") + short_unit(hertz);
  for (const BandResult& b : check.bands) {
    // A response that is not finite (a pole or a zero on the circle, or
    // sections beyond the range of double) is said in words.
    const std::string worst = std::isfinite(b.attenuation) ? "worst " + number(b.attenuation) + " dB"
                              : b.attenuation > 0          ? std::string("no response left")
                                                           : std::string("an unbounded response");
    std::string r = std::string(" Check: ") + (b.passband ? "passband " : "stopband ") + number(b.lo) +
                    " to " + number(b.hi) + unit + ": " + worst + " at " + number(b.worst) + unit;
    // With AP = 0.5 and a worst point of 0.62 dB, a passband line ends "(at most 0.5 dB asked,
    // MISSED)". A passband has a ceiling and a stopband a floor, hence the two wordings; proved is
    // consulted only when the band is not met.
    r += b.passband ? " (at most " + number(s.ap) + " dB asked" : " (at least " + number(s.as) + " dB asked";
    r += b.met ? ", met)" : b.proved ? ", MISSED)" : ", NOT PROVED: the check could not finish)";
    records.push_back(r);
  }
  // At the minimum order (raised in vain) only the limits of double
  // precision are left as the cause; an order given is simply too low.
  records.push_back(fixed_order
                        ? " Check: the order asked for is too low for this specification"
                        : " Check: double precision cannot hold this response (edges too near 0 or half "
                          "the sampling frequency, or too close together)");
  return records;
}

void run_iirdesign(Console& c, const Options& options) {
  c.clrscr();
  c.blank(10);
  show(c, "      I I R   F I L T E R   D E S I G N");
  c.blank(1);
  show(c, "   (Butterworth, Chebyshev I and II, Elliptic and Bessel Approximations)");
  c.blank(3);
  c.pause();

  RecordFile log;
  // Without the log, its writes go nowhere.
  if (options.keep_log && !log.create(kLogName)) stop_on_file_error(c, log);
  log.write(" IIR Filter Design in double precision:");
  log.write(" ======================================");
  log.write("");

  // Counts finished designs only: a refused one does not advance it, so the next heading in the
  // log carries the same number.
  int32_t ndes = 1;
  int32_t prototype_choice = 0, type_choice = 0;
  // Declared outside the loop so that each turn offers the last answers as previous values.
  Specification spec;
  for (;;) {
    Prototype prototype = Prototype::butterworth;
    // With a prototype given, its menu is skipped and 0 at the type menu is the only way out of
    // the loop; otherwise 0 at either menu ends it.
    if (options.prototype) {
      prototype = *options.prototype;
    } else {
      show_prototype_menu(c);
      prototype_choice = c.read_free_int(prototype_choice);
      if (prototype_choice == 0) break;
      if (prototype_choice < 1 || prototype_choice > 5) {
        console::out_of_range(c, prototype_choice, "0 to 5");
        continue;
      }
      // The cast relies on the Prototype values following the menu's numbers 1 to 5; the range
      // test above must come first. The type menu below does the same with Band and 1 to 4.
      prototype = static_cast<Prototype>(prototype_choice);
    }
    iir::show_filter_type_menu(c);
    type_choice = c.read_free_int(type_choice);
    if (type_choice == 0) break;
    if (type_choice < 1 || type_choice > 4) {
      console::out_of_range(c, type_choice, "0 to 4");
      continue;
    }
    spec.band = static_cast<Band>(type_choice);

    enter_specification(c, spec, options.hertz);
    // The heading is written only after all answers are in, so quitting at a menu leaves no empty
    // entry in the log.
    log.write(" ****** FILTER DESIGN NUMBER " + console::int_field(ndes, 2) + " ******");
    log.write("");
    write_specification(log, prototype, spec, options.hertz);

    // The first design of a command line was made before the dialogue.
    const Outcome outcome = ndes == 1 && options.designed
                                ? *options.designed
                                : design({prototype, spec, options.order, CheckDepth::verdict});
    // Leaves the turn before write_sos, so the sections file still holds whatever an earlier
    // design put there.
    if (outcome.status != OutcomeStatus::ok) {
      const std::string why = " " + refusal_text(outcome, prototype);
      c.notice(why);
      log.write(why);
      log.write("");
      continue;
    }
    const std::string order = order_record(outcome, options.order.has_value());
    log.write(order);
    if (spec.band == Band::bandstop) {
      // Where a passband edge moved, the log says where AP now lies.
      const auto [wp1, wp2] = passband_edges(outcome.geometry, spec.fs);
      // A relative threshold, so rounding alone is not reported as a move: an edge at 1000 has to
      // shift by more than 0.000001. Valid edges are above 0, which keeps the threshold positive.
      const auto moved = [](double to, double from) { return std::abs(to - from) > 1e-9 * from; };
      if (moved(wp1, spec.wp1) || moved(wp2, spec.wp2))
        log.write(" Passband edges moved into the transition bands, for a lower order: WP1 = " + number(wp1) +
                  ", WP2 = " + number(wp2) + " " + short_unit(options.hertz));
    }
    log.write(" Sections, one per line: b0 b1 b2 a0 a1 a2 (as in " + options.sos_shown + ")");
    for (const iir::Biquad& s : outcome.design.sections) log.write(section_row(s));
    // The sections are written whether or not the check is met; the check lines that follow tell
    // the user which it was.
    write_sos(c, options.sos_file, ndes, prototype, spec, outcome, options.hertz);
    c.notice(order);
    for (const std::string& r :
         check_records(outcome.check, spec, options.hertz, options.order.has_value())) {
      log.write(r);
      c.notice(r);
    }
    log.write("");
    ++ndes;
  }
  // Closing can fail just as creating can, so its result is tested too before the run counts as
  // finished.
  if (options.keep_log && !log.close()) stop_on_file_error(c, log);
}

}  // namespace iirdesign
