#include "graph/view_set.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

#include "dsp/band_check.hpp"
#include "graph/filter_plot.hpp"
#include "graph/filter_views.hpp"
#include "graph/fir_mask.hpp"
#include "graph/worker_threads.hpp"

namespace graph {
namespace {

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  // A quote inside the field is doubled, so a"b is written as "a""b".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string joined_names(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// How far the level at one point goes beyond its band's bound, in dB
// (negative while it keeps to it).
double excess(const MaskBand& band, double level_db) {
  // A stopband bound of -60 dB and a level of -55 dB give 5; a passband bound of -1 dB and a level
  // of -1.2 dB give 0.2.
  return band.stopband ? level_db - band.bound_db : band.bound_db - level_db;
}

// The suite's whole-band check of the filter's sections against its
// header's requirements, on the header's own edges and FS, as the program
// that wrote the file checked them; none for taps or without requirements.
std::optional<dsp::BandCheck> band_check(const Filter& filter) {
  if (filter.kind != FilterFileKind::Sections || !filter.requirements || !(filter.fs > 0.0))
    return std::nullopt;
  const FilterRequirements& r = *filter.requirements;
  const double top = filter.fs / 2.0;
  const auto [ws1, ws2] = r.stop_edges();
  const auto [wp1, wp2] = r.pass_edges();
  std::vector<dsp::Band> bands;
  switch (r.band) {
    case BandType::lowpass: bands = {{true, 0.0, wp1, false, true}, {false, ws1, top, true, false}}; break;
    case BandType::highpass: bands = {{false, 0.0, ws1, false, true}, {true, wp1, top, true, false}}; break;
    case BandType::bandpass:
      bands = {{false, 0.0, ws1, false, true}, {true, wp1, wp2, true, true}, {false, ws2, top, true, false}};
      break;
    case BandType::bandstop:
      bands = {{true, 0.0, wp1, false, true}, {false, ws1, ws2, true, true}, {true, wp2, top, true, false}};
      break;
  }
  // The same bands as the mask's (an empty band has nothing to judge).
  std::erase_if(bands, [](const dsp::Band& b) { return !(b.lo < b.hi); });
  std::vector<dsp::Biquad> sections;
  for (const Section& q : filter.sections) sections.push_back({{q[0], q[1], q[2]}, {q[3], q[4], q[5]}});
  dsp::BandCheck c = dsp::check_bands(sections, bands, filter.fs, r.as, r.ap);
  // Without a finite, nonzero passband peak there is nothing to measure from.
  if (!std::isfinite(c.log10_peak) || c.bands.empty()) return std::nullopt;
  return c;
}

// The worst miss of the check: the band beyond its limit by the most, its
// level below the passbands' peak (a level under the floor as the floor).
std::optional<Miss> checked_miss(const Filter& filter, const dsp::BandCheck& check, double floor_db,
                                 double scale) {
  std::optional<Miss> miss;
  double worst = 0.0;
  const double peak = 20.0 * check.log10_peak;
  std::optional<Miss> undecided;
  for (const dsp::BandWorst& w : check.bands) {
    if (!w.missed) continue;
    const double level = std::clamp(peak - w.attenuation, floor_db, -kMaskFloorDb);
    if (w.undecided) {
      if (!undecided) undecided = Miss{level - peak, w.frequency / filter.fs * scale, false};
      continue;
    }
    const double limit = w.band.passband ? filter.requirements->ap : filter.requirements->as;
    const double e = w.band.passband ? w.attenuation - limit : limit - w.attenuation;
    if (miss && !(e > worst)) continue;
    worst = e;
    miss = Miss{level - peak, w.frequency / filter.fs * scale};
  }
  return miss ? miss : undecided;
}

// The worst point of the level over every band, for a filter the check
// does not judge: the standard grid and the band edges themselves, judged
// on the level itself (the caption gives a level below the floor as the
// floor).
// `standard` holds the level on that grid when the view has it already.
std::optional<Miss> sampled_miss(const Filter& filter, const std::vector<MaskBand>& mask, double floor_db,
                                 double scale, const std::vector<double>* standard) {
  std::vector<double> f;
  for (int32_t k = 0; k < kResponsePoints; ++k) f.push_back(0.5 * k / (kResponsePoints - 1));
  std::vector<double> edges;
  for (const MaskBand& b : mask) {
    edges.push_back(b.lo);
    edges.push_back(b.hi);
  }
  // The grid and the edges apart: a long FIR filter takes the grid by its
  // transform, the few edges by sums.
  std::vector<double> level = standard ? *standard : level_db_at(filter, f, kMaskFloorDb);
  f.insert(f.end(), edges.begin(), edges.end());
  const std::vector<double> at_edges = level_db_at(filter, edges, kMaskFloorDb);
  level.insert(level.end(), at_edges.begin(), at_edges.end());
  double worst = kMaskToleranceDb;
  std::optional<Miss> miss;
  for (std::size_t k = 0; k < f.size(); ++k) {
    for (const MaskBand& b : mask) {
      if (f[k] < b.lo || f[k] > b.hi) continue;
      const double e = excess(b, level[k]);
      if (e > worst) {
        worst = e;
        // Below the passbands' peak, as AP and AS count; a level under the
        // floor as the floor.
        miss = Miss{std::max(level[k], floor_db) - b.reference_db, f[k] * scale};
      }
    }
  }
  return miss;
}

// The mask held from the peak the check found.
std::vector<MaskBand> mask_from(const dsp::BandCheck& check, std::vector<MaskBand> mask) {
  const double peak = 20.0 * check.log10_peak;
  for (MaskBand& b : mask) {
    b.bound_db += peak;
    b.reference_db = peak;
  }
  return mask;
}

// A NaN fails the comparison inside std::min and is passed over. With no values at all, or with an
// infinite minimum, the result is 0 so that an axis can still be built from it.
double lowest(const std::vector<std::vector<double>>& y) {
  double v = std::numeric_limits<double>::infinity();
  for (const auto& c : y) {
    for (double x : c) v = std::min(v, x);
  }
  return std::isfinite(v) ? v : 0.0;
}

double highest(const std::vector<std::vector<double>>& y) {
  double v = -std::numeric_limits<double>::infinity();
  for (const auto& c : y) {
    for (double x : c) v = std::max(v, x);
  }
  return std::isfinite(v) ? v : 0.0;
}

// The level axis from the floor to 0 dB, or just above a response that
// rises beyond 0 dB: ticks every 10 dB as long as they stay few enough,
// round wider steps beyond that.
Axis level_axis(double floor_db, double top_db) {
  // A floor of -100 dB with a top at or below 0 dB spans 100 dB and keeps the 10 dB step; a floor
  // of -120 dB takes its step from nice_axis.
  const double hi = top_db > 0.0 ? nice_axis(0.0, top_db).hi : 0.0;
  const double step = hi - floor_db <= 110.0 ? 10.0 : nice_axis(floor_db, hi).step;
  return Axis{floor_db, hi, step};
}

}  // namespace

std::string shortest_text(double v) {
  std::array<char, 64> buf{};
  // Adding 0.0 turns -0 into +0 and leaves other values alone. Without a precision, to_chars gives
  // the shortest text that reads back as the same double, which fits the buffer easily.
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v + 0.0);
  return std::string(buf.data(), r.ptr);
}

std::string rounded_text(double v, int digits) {
  std::array<char, 64> buf{};
  // The general format switches to an exponent when the value outgrows the digits: with 6 digits,
  // 0.5 stays 0.5 but 1234567 becomes 1.23457e+06.
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), v + 0.0, std::chars_format::general, digits);
  return std::string(buf.data(), r.ptr);
}

std::vector<MaskBand> mask_bands(const Filter& filter) {
  if (filter.fir_spec) return fir_mask_bands(*filter.fir_spec);
  if (!filter.requirements || !(filter.fs > 0.0)) return {};
  const FilterRequirements& r = *filter.requirements;
  const std::array<double, 2> pass = r.pass_edges(), stop = r.stop_edges();
  const double pass_db = -r.ap;
  const double stop_db = -r.as;
  const auto f = [&](double edge) { return edge / filter.fs; };
  std::vector<MaskBand> m;
  switch (r.band) {
    case dsp::BandType::lowpass:
      m = {{0.0, f(pass[0]), false, pass_db}, {f(stop[0]), 0.5, true, stop_db}};
      break;
    case dsp::BandType::highpass:
      m = {{0.0, f(stop[0]), true, stop_db}, {f(pass[0]), 0.5, false, pass_db}};
      break;
    case dsp::BandType::bandpass:
      m = {{0.0, f(stop[0]), true, stop_db},
           {f(pass[0]), f(pass[1]), false, pass_db},
           {f(stop[1]), 0.5, true, stop_db}};
      break;
    case dsp::BandType::bandstop:
      m = {{0.0, f(pass[0]), false, pass_db},
           {f(stop[0]), f(stop[1]), true, stop_db},
           {f(pass[1]), 0.5, false, pass_db}};
      break;
  }
  // The reader keeps every edge within 0 to FS/2; an empty band (an edge at
  // 0 or at FS/2) has nothing to shade.
  std::erase_if(m, [](const MaskBand& b) { return !(b.lo < b.hi) || b.lo < 0.0 || b.hi > 0.5; });
  return m;
}

std::vector<MaskBand> mask_from_peak(const Filter& filter, std::vector<MaskBand> mask) {
  if (filter.fir_spec) return mask;  // an FIR header's amplitudes are absolute
  if (const std::optional<dsp::BandCheck> check = band_check(filter))
    return mask_from(*check, std::move(mask));
  // Each passband on a grid of its own, fine enough that the peak between
  // two points lies within a few 1e-6 dB of the larger.
  constexpr int32_t kPassbandPoints = 4097;
  double peak = -std::numeric_limits<double>::infinity();
  for (const MaskBand& b : mask) {
    if (b.stopband) continue;
    for (double level : level_db_at(filter, frequency_grid(b.lo, b.hi, kPassbandPoints, false), kMaskFloorDb))
      peak = std::max(peak, level);
  }
  if (!std::isfinite(peak) || peak <= kMaskFloorDb) return mask;  // no passband, or one that is all zeros
  for (MaskBand& b : mask) {
    b.bound_db += peak;
    b.reference_db = peak;
  }
  return mask;
}

std::optional<MaskBand> zoom_passband(const std::vector<MaskBand>& mask) {
  for (const MaskBand& b : mask) {
    // mask_bands lists the bands by rising frequency, so a bandstop filter gives its lower
    // passband.
    if (!b.stopband) return b;
  }
  return std::nullopt;
}

ViewSetResult compute_views(const std::vector<NamedFilter>& filters, const ViewOptions& options) {
  ViewSetResult result;
  if (filters.empty()) {
    result.status = 2;
    result.error = "no filter file given";
    return result;
  }
  ViewSet set;
  for (const NamedFilter& f : filters) set.names.push_back(f.name);
  set.views = chosen_views(options, filters.front().filter.kind);

  // One frequency unit for all: the common FS, or normalised.
  set.fs = filters.front().filter.fs;
  for (const NamedFilter& f : filters) {
    if (f.filter.fs != set.fs) set.fs = 0.0;
  }
  const double scale = set.fs > 0.0 ? set.fs : 1.0;
  if (set.fs > 0.0) {
    set.sample_seconds = filter_file::sample_period(filters.front().filter);
    set.unit = frequency_unit_word(filters.front().filter);
  }
  // The check of each file that it judges: its peak holds the mask, and
  // its verdict and worst point are the level view's miss.
  // Only the level view draws the bounds and the misses: without it the
  // masks keep their bands (the zoom and the log axis take their edges)
  // with the bounds as the header gives them, and no check is run.
  const bool level_view = std::find(set.views.begin(), set.views.end(), View::Level) != set.views.end();
  // The checks run on a thread of their own beside the views' work, which
  // takes only the bands' edges; the held masks replace the header's when
  // it has finished.
  for (const NamedFilter& f : filters) set.masks.push_back(mask_bands(f.filter));
  std::vector<std::optional<dsp::BandCheck>> checks(filters.size());
  std::vector<std::vector<MaskBand>> held(filters.size());
  // Small filters keep to one thread: there a thread costs more than it saves.
  std::size_t terms = 0;
  for (const NamedFilter& f : filters) terms += 6 * f.filter.sections.size() + f.filter.taps.size();
  const bool beside =
      usable_processors() > 1 && terms * static_cast<std::size_t>(kViewPoints) >= 2 * kTermsPerThread;
  const auto on_thread = [beside](auto work) {
    if (beside) return worker_thread(std::move(work));
    work();
    return std::jthread();
  };
  std::jthread checking;
  if (level_view) {
    checking = on_thread([&] {
      for (std::size_t i = 0; i < filters.size(); ++i) {
        checks[i] = band_check(filters[i].filter);
        held[i] =
            checks[i] ? mask_from(*checks[i], set.masks[i]) : mask_from_peak(filters[i].filter, set.masks[i]);
      }
    });
  }

  double lo = 0.0;
  double hi = 0.5;
  if (options.passband) {
    const auto band = zoom_passband(set.masks.front());
    if (!band) {
      result.status = 1;
      result.error = "--passband: the header of " + filters.front().name + " gives no passband edges";
      return result;
    }
    lo = band->lo;
    hi = band->hi;
  } else if (options.range) {
    lo = options.range->first / scale;
    hi = options.range->second / scale;
    if (hi > 0.5 * (1.0 + 1e-12)) {
      result.status = 2;
      result.error = "--range: " + shortest_text(options.range->second) +
                     " lies beyond half the sampling frequency (" + shortest_text(0.5 * scale) + ")";
      return result;
    }
    hi = std::min(hi, 0.5);
  }
  const bool log_axis = options.log_frequency;
  if (log_axis && !(lo > 0.0)) {
    // Three decades below the top, or a decade below the lowest edge of a
    // narrow band when that lies lower.
    lo = 1e-3 * hi;
    for (const auto& mask : set.masks) {
      for (const MaskBand& b : mask) {
        for (double edge : {b.lo, b.hi}) {
          if (edge > 0.0 && edge < hi) lo = std::min(lo, 0.1 * edge);
        }
      }
    }
  }
  const std::vector<double> grid = frequency_grid(lo, hi, kViewPoints, log_axis);
  std::vector<double> axis_frequencies(grid.size());
  for (std::size_t k = 0; k < grid.size(); ++k) axis_frequencies[k] = grid[k] * scale;

  PlotDescription frequency_plot;
  frequency_plot.kind = PlotKind::Other;
  frequency_plot.x_title = set.fs > 0.0
                               ? "frequency" + (set.unit.empty() ? std::string() : " in " + set.unit) +
                                     " (FS = " + shortest_text(set.fs) + ")"
                               : "normalised frequency (f/fs)";
  if (log_axis) {
    frequency_plot.x = Axis{std::log10(lo * scale), std::log10(hi * scale), 1.0};
    frequency_plot.x_log = true;
  } else if (lo == 0.0 && hi == 0.5) {
    frequency_plot.x = set.fs > 0.0 ? frequency_axis(0.5 * set.fs) : kFrequencyAxis;
  } else {
    frequency_plot.x = Axis{lo * scale, hi * scale, nice_axis(lo * scale, hi * scale).step};
  }

  const std::string names = joined_names(set.names);
  set.title =
      filters.size() == 1 ? describe_filter_plot(filters.front().name, filters.front().filter).title : names;

  // The cascades run their 8192 samples to find the length only when an
  // impulse or step view is drawn.
  // That run is kept: the impulse view is its start. With the step view
  // too, the step response runs beside it.
  int32_t samples = 2;
  const bool impulse_view = std::find(set.views.begin(), set.views.end(), View::Impulse) != set.views.end();
  const bool step_view = std::find(set.views.begin(), set.views.end(), View::Step) != set.views.end();
  std::vector<TimeResponses> runs(filters.size());  // per file
  // On a thread of their own too, beside the frequency views.
  std::jthread running;
  if (impulse_view || step_view) {
    running = on_thread([&] {
      for (std::size_t i = 0; i < filters.size(); ++i) {
        const Filter& f = filters[i].filter;
        const bool cascade = f.kind == FilterFileKind::Sections;
        const int32_t length = options.samples ? *options.samples : cascade ? kMaxResponseSamples : 0;
        if (impulse_view && step_view) {
          runs[i] = time_responses(f, length);
        } else {
          runs[i] = {impulse_view || !options.samples ? impulse_response(f, length) : std::vector<double>{},
                     step_view && options.samples ? step_response(f, length) : std::vector<double>{}};
        }
        if (!options.samples)
          samples = std::max(samples, cascade ? response_length(runs[i].impulse) : response_length(f));
      }
      if (options.samples) samples = *options.samples;
    });
  }
  const auto time_curve = [&](std::size_t i, bool step) {
    const std::vector<double>& y = step ? runs[i].step : runs[i].impulse;
    if (y.size() >= static_cast<std::size_t>(samples))
      return std::vector<double>(y.begin(), y.begin() + samples);
    return step ? step_response(filters[i].filter, samples) : impulse_response(filters[i].filter, samples);
  };

  // The level and the phase from one evaluation of each section per point,
  // for the views that draw them (the magnitude is the level's).
  const auto chosen = [&](View v) {
    return std::find(set.views.begin(), set.views.end(), v) != set.views.end();
  };
  const bool want_level = chosen(View::Level) || chosen(View::Magnitude);
  const bool want_phase = chosen(View::Phase);
  const bool want_delay = chosen(View::Delay);
  std::vector<FrequencyViews> responses;
  if (want_level || want_phase || want_delay) {
    for (const NamedFilter& f : filters)
      responses.push_back(
          frequency_views_at(f.filter, grid, kMaskFloorDb, want_level, want_phase, want_delay));
  }
  // The grid is the mask's standard one when the whole axis is drawn linearly.
  const bool standard_grid = !log_axis && lo == 0.0 && hi == 0.5;
  if (checking.joinable()) checking.join();
  if (level_view) set.masks = std::move(held);
  if (running.joinable()) running.join();

  for (const View view : set.views) {
    if (view == View::PoleZero) {
      if (set.roots.empty()) {
        for (const NamedFilter& f : filters) set.roots.push_back(pole_zero(f.filter));
      }
      continue;
    }
    Curves c;
    c.view = view;
    c.plot = frequency_plot;
    switch (view) {
      case View::Level: {
        c.x = axis_frequencies;
        set.misses.clear();
        set.entering.clear();
        for (std::size_t i = 0; i < filters.size(); ++i) {
          const Filter& filter = filters[i].filter;
          std::vector<double> level = responses[i].level_db;
          c.unfloored.push_back(level);
          std::vector<bool> entering(level.size(), false);
          for (std::size_t k = 0; k < level.size(); ++k) {
            for (const MaskBand& b : set.masks[i]) {
              if (grid[k] >= b.lo && grid[k] <= b.hi && excess(b, level[k]) > kMaskToleranceDb)
                entering[k] = true;
            }
            level[k] = std::max(level[k], options.floor_db);
          }
          set.misses.push_back(set.masks[i].empty() ? std::nullopt
                               : checks[i] ? checked_miss(filter, *checks[i], options.floor_db, scale)
                                           : sampled_miss(filter, set.masks[i], options.floor_db, scale,
                                                          standard_grid ? &c.unfloored.back() : nullptr));
          // A miss between the grid's points (at an edge, in a narrow
          // rise) is drawn at the grid point nearest it, when shown.
          const double at = set.misses.back() ? set.misses.back()->frequency / scale : -1.0;
          if (!grid.empty() && at >= grid.front() && at <= grid.back()) {
            std::size_t k =
                static_cast<std::size_t>(std::lower_bound(grid.begin(), grid.end(), at) - grid.begin());
            if (k > 0 && at - grid[k - 1] < grid[k] - at) --k;
            entering[k] = true;
          }
          c.y.push_back(std::move(level));
          set.entering.push_back(std::move(entering));
        }
        c.plot.title = filters.size() == 1 ? set.title : names + ": level in dB";
        c.plot.y_title = "level (dB)";
        if (options.passband) {
          double bottom = lowest(c.y);
          bottom = std::min(bottom, zoom_passband(set.masks.front())->bound_db);
          c.plot.y = nice_axis(std::min(1.1 * bottom, -1e-3), std::max(highest(c.y), 0.0));
          c.plot.y.hi = std::max(c.plot.y.hi, 0.0);
          c.plot.title += " (passband)";
        } else {
          c.plot.y = level_axis(options.floor_db, highest(c.y));
        }
        break;
      }
      case View::Magnitude: {
        c.x = axis_frequencies;
        for (std::size_t i = 0; i < filters.size(); ++i) {
          std::vector<double> level = responses[i].level_db;
          for (double& v : level) v = std::pow(10.0, v / 20.0);
          c.y.push_back(std::move(level));
        }
        c.plot.title = names + ": magnitude |H|";
        c.plot.y_title = "magnitude |H|";
        c.plot.y = nice_axis(0.0, std::max(highest(c.y), 1e-300));
        break;
      }
      case View::Phase:
      case View::Delay: {
        const bool phase = view == View::Phase;
        c.x = axis_frequencies;
        for (std::size_t i = 0; i < filters.size(); ++i) {
          c.y.push_back(phase ? responses[i].phase_deg : responses[i].delay);
        }
        c.plot.title = names + (phase ? ": unwrapped phase in degrees" : ": group delay in samples");
        c.plot.y_title = phase ? "phase (degrees)" : "group delay (samples)";
        c.plot.y = nice_axis(lowest(c.y), highest(c.y));
        break;
      }
      case View::Impulse:
      case View::Step: {
        const bool step = view == View::Step;
        for (int32_t n = 0; n < samples; ++n) c.x.push_back(n);
        for (std::size_t i = 0; i < filters.size(); ++i) {
          c.y.push_back(time_curve(i, step));
        }
        c.plot.title = names + (step ? ": step response" : ": impulse response h(n)");
        c.plot.y_title = step ? "step response" : "h(n)";
        c.plot.x_title = "sample n";
        c.plot.x_log = false;
        const double last = samples - 1;
        c.plot.x = nice_axis(0.0, last);
        if (c.plot.x.step < 1.0) c.plot.x = Axis{0.0, last, 1.0};  // whole sample numbers only
        c.plot.x.lo = 0.0;
        c.plot.x.hi = last;
        c.plot.y = nice_axis(std::min(0.0, lowest(c.y)), std::max(0.0, highest(c.y)));
        break;
      }
      case View::PoleZero: break;
    }
    set.curves.push_back(std::move(c));
  }
  result.set = std::move(set);
  return result;
}

std::string miss_caption(const std::string& name, const Miss& miss, bool with_name, const std::string& unit) {
  const std::string verdict = miss.proved ? "The response misses the specification: "
                                          : "The response is not proved to meet the specification "
                                            "(its check could not finish): ";
  return (with_name ? name + ": " : std::string()) + verdict +
         rounded_text(std::round(miss.level_db * 1000.0) / 1000.0, 9) + " dB at " +
         rounded_text(miss.frequency, 6) + (unit.empty() ? std::string() : " " + unit);
}

std::string curves_csv(const ViewSet& set, const Curves& curves) {
  const bool frequency = curves.view != View::Impulse && curves.view != View::Step;
  std::string out = frequency ? "frequency" : "sample";
  for (const std::string& n : set.names) {
    out += ',';
    out += csv_field(n);
  }
  out += '\n';
  const auto& values = curves.unfloored.empty() ? curves.y : curves.unfloored;
  for (std::size_t k = 0; k < curves.x.size(); ++k) {
    out += shortest_text(curves.x[k]);
    for (const auto& y : values) {
      out += ',';
      out += shortest_text(y[k]);
    }
    out += '\n';
  }
  return out;
}

std::string pole_zero_csv(const ViewSet& set) {
  std::string out = "file,kind,re,im\n";
  for (std::size_t i = 0; i < set.roots.size(); ++i) {
    const auto rows = [&](const std::vector<Root>& roots, const char* kind) {
      for (const Root& r : roots) {
        // A root beyond the double range keeps its direction at the
        // largest finite value: no file holds an infinity.
        const auto finite = [](double v) {
          return std::isnan(v)
                     ? 0.0
                     : std::clamp(v, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        };
        // The name is looked up by the index of the root list, so roots and names must be in the
        // same order.
        out += csv_field(set.names[i]);
        out += ',';
        out += kind;
        out += ',';
        out += shortest_text(finite(r.z.real()));
        out += ',';
        out += shortest_text(finite(r.z.imag()));
        out += '\n';
      }
    };
    rows(set.roots[i].poles, "pole");
    rows(set.roots[i].zeros, "zero");
  }
  return out;
}

std::string csv_file_name(const std::string& prefix, View view) {
  return prefix + "." + std::string(view_name(view)) + ".csv";
}

}  // namespace graph
