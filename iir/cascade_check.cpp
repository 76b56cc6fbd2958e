#include "iir/cascade_check.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

namespace iir {

namespace {

BandEdges edges_of(const ExactRequest& r) { return {r.wp, r.ws, r.wp1, r.wp2, r.ws1, r.ws2}; }

__extension__ typedef __int128 Wide;

// A printed coefficient as the exact decimal m 10^e.
struct Decimal {
  int64_t m = 0;
  int e = 0;
};

// "-.1999841E+01", ".0000000E+00", "1.25": sign, up to 9 digits with at
// most one point, an optional exponent; nothing for anything else.
std::optional<Decimal> parse_decimal(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  Decimal d;
  int digits = 0, after_point = 0;
  bool point = false;
  for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    // The report prints 7 digits; more than 9 is not one of its fields.
    if (++digits > 9) return std::nullopt;
    d.m = d.m * 10 + (text[i] - '0');
    if (point) ++after_point;
  }
  if (digits == 0) return std::nullopt;
  int exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    int count = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++count) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > 100000) return std::nullopt;
    }
    if (count == 0) return std::nullopt;
    if (minus) exponent = -exponent;
  }
  if (text.find_first_not_of(' ', i) != std::string::npos) return std::nullopt;
  d.e = exponent - after_point;
  if (negative) d.m = -d.m;
  if (d.m == 0) d.e = 0;
  return d;
}

// The sign of a sum of up to three decimals with |m| < 10^9, exactly.
// Where their exponents, in descending order, have a gap of more than 12,
// the terms above it decide unless they cancel: a nonzero sum of them is
// at least 10^13 units of the largest term below, more than the whole sum
// below (under 3 10^9 of those units). Without such a gap the exponents
// span at most 24, and the terms scaled to the lowest one stay below
// 10^33, well inside 128 bits.
int sign_of_sum(std::vector<Decimal> terms) {
  std::erase_if(terms, [](const Decimal& t) { return t.m == 0; });
  if (terms.empty()) return 0;
  std::sort(terms.begin(), terms.end(), [](const Decimal& a, const Decimal& b) { return a.e > b.e; });
  for (std::size_t k = 1; k < terms.size(); ++k) {
    if (terms[k - 1].e - terms[k].e > 12) {
      const int high = sign_of_sum(std::vector<Decimal>(terms.begin(), terms.begin() + k));
      return high != 0 ? high : sign_of_sum(std::vector<Decimal>(terms.begin() + k, terms.end()));
    }
  }
  const int lowest = terms.back().e;
  Wide sum = 0;
  for (const Decimal& t : terms) {
    Wide v = t.m;
    for (int k = lowest; k < t.e; ++k) v *= 10;
    sum += v;
  }
  return sum > 0 ? 1 : sum < 0 ? -1 : 0;
}

Decimal negated(Decimal d) { return {-d.m, d.e}; }

Decimal magnitude(Decimal d) { return {std::llabs(d.m), d.e}; }

}  // namespace

// A printed field as the nearest double, as strtod reads it: by
// std::from_chars (the same correctly rounded value, faster) where the
// field is a plain number after its spaces and sign, else by strtod.
double field_value(const std::string& text) {
  const char* first = text.data();
  const char* const last = first + text.size();
  while (first != last && *first == ' ') ++first;
  if (last - first > 1 && *first == '+' && first[1] != '-' && first[1] != '+') ++first;
  double v = 0.0;
  const auto [end, error] = std::from_chars(first, last, v);
  if (error == std::errc() && end == last) return v;
  return std::strtod(text.c_str(), nullptr);
}

PrintedStability printed_stability(const SectionFields& fields, bool first_order) {
  const std::optional<Decimal> b0 = parse_decimal(fields[3]), b1 = parse_decimal(fields[4]),
                               b2 = parse_decimal(fields[5]);
  if (!b0 || !b1 || !b2) return {PrintedPoles::Unreadable};
  if (first_order || b2->m == 0) {
    // B0 + B1 z: the pole -B0/B1.
    if (b1->m == 0) return {PrintedPoles::Outside};
    const int s = sign_of_sum({magnitude(*b1), negated(magnitude(*b0))});
    if (s > 0) return {PrintedPoles::Inside};
    if (s < 0) return {PrintedPoles::Outside};
    // |B0| = |B1|: z = 1 when B0 = -B1, else z = -1.
    return {PrintedPoles::OnCircle, sign_of_sum({*b0, *b1}) == 0 ? 0.0 : std::numbers::pi};
  }
  // B2 z^2 + B1 z + B0 with B2 > 0 has both roots inside exactly when it is
  // positive at z = 1 and z = -1 and |B0| < B2. A negative one of these
  // puts a root outside; otherwise a zero one puts a root on the circle.
  Decimal a = *b2, b = *b1, c = *b0;
  if (a.m < 0) a = negated(a), b = negated(b), c = negated(c);
  const int at_one = sign_of_sum({a, b, c}), at_minus_one = sign_of_sum({a, negated(b), c});
  const int product = sign_of_sum({a, negated(magnitude(c))});
  if (at_one > 0 && at_minus_one > 0 && product > 0) return {PrintedPoles::Inside};
  if (at_one < 0 || at_minus_one < 0 || product < 0) return {PrintedPoles::Outside};
  if (at_one == 0) return {PrintedPoles::OnCircle, 0.0};
  if (at_minus_one == 0) return {PrintedPoles::OnCircle, std::numbers::pi};
  // |B0| = B2 and positive at +-1. B0 = -B2 makes real roots r and -1/r,
  // one outside; B0 = B2 a conjugate pair on the circle at cos = -B1/(2 B2).
  if (c.m < 0) return {PrintedPoles::Outside};
  const double cosine = -field_value(fields[4]) / (2.0 * field_value(fields[5]));
  return {PrintedPoles::OnCircle, std::acos(std::clamp(cosine, -1.0, 1.0))};
}

bool CascadeCheck::meets() const {
  if (!unstable.empty() || !std::isfinite(log10_peak) || !inside.empty() || !undecided.empty()) return false;
  return std::none_of(edges.begin(), edges.end(), [](const EdgeAttenuation& e) { return e.missed; });
}

CascadeCheck check_cascade(const std::vector<Biquad>& sections, dsp::BandType type, const Request& request,
                           const BandCheckTolerances& tolerances) {
  return check_cascade(sections, type, widened(request), tolerances);
}

std::vector<Band> request_bands(dsp::BandType type, const ExactRequest& request) {
  return bands_of(type, edges_of(request), request.fs);
}

CascadeCheck check_cascade(const std::vector<Biquad>& sections, dsp::BandType type,
                           const ExactRequest& request, const BandCheckTolerances& tolerances) {
  const std::vector<Band> bands = request_bands(type, request);
  return cascade_check_of(check_bands(sections, bands, request.fs, request.as, request.ap, tolerances),
                          request);
}

CascadeCheck cascade_check_of(const BandCheck& b, const ExactRequest& request) {
  CascadeCheck check;
  for (const SectionPole& p : b.unstable) check.unstable.push_back({p.number, p.modulus});
  check.log10_peak = b.log10_peak;
  check.pole_on_circle_in_passband = b.log10_peak == INFINITY;
  if (!std::isfinite(check.log10_peak) || b.bands.empty()) return check;

  const auto miss_of = [&](const BandWorst& w) {
    return w.band.passband ? w.attenuation - request.ap : request.as - w.attenuation;
  };
  for (const bool passband : {true, false}) {
    for (const BandWorst& w : b.bands) {
      if (w.band.passband != passband) continue;
      const auto edge = [&](double at, double attenuation) {
        const bool missed = passband ? !(attenuation <= request.ap + kEdgeToleranceDb)
                                     : !(attenuation >= request.as - kEdgeToleranceDb);
        check.edges.push_back({passband, at, attenuation, missed});
      };
      if (w.band.lo_is_edge) edge(w.band.lo, w.lo_attenuation);
      if (w.band.hi_is_edge && !(w.band.lo_is_edge && w.band.hi == w.band.lo))
        edge(w.band.hi, w.hi_attenuation);
    }
  }
  std::stable_sort(check.edges.begin(), check.edges.end(),
                   [](const EdgeAttenuation& x, const EdgeAttenuation& y) {
                     return x.passband != y.passband ? x.passband : x.edge < y.edge;
                   });
  for (const BandWorst& w : b.bands) {
    if (w.undecided) check.undecided.push_back(w.band);
    if (!w.missed || w.undecided) continue;
    const double miss = miss_of(w);
    if (!check.missed || miss > miss_of(check.worst)) check.worst = w;
    check.missed = true;
    if (w.at_edge) continue;
    // Told inside when no edge of the band is told, or when it is worse
    // than the band's edges by more than the tolerance.
    double edge_miss = -INFINITY;
    if (w.band.lo_is_edge)
      edge_miss = std::max(edge_miss,
                           w.band.passband ? w.lo_attenuation - request.ap : request.as - w.lo_attenuation);
    if (w.band.hi_is_edge)
      edge_miss = std::max(edge_miss,
                           w.band.passband ? w.hi_attenuation - request.ap : request.as - w.hi_attenuation);
    if (!(edge_miss > kEdgeToleranceDb) || miss > edge_miss + kEdgeToleranceDb)
      check.inside.push_back({w.band.passband, w.frequency, w.attenuation});
  }
  return check;
}

double passband_log10_peak(const std::vector<Biquad>& sections, dsp::BandType type,
                           const ExactRequest& request, double peak_db) {
  // The peak is searched over the passbands alone, in their order, before
  // any band's worst point, so the stopbands do not change it. With no
  // limit on the passbands' attenuation, their verdict searches stop at
  // their first grid.
  std::vector<Band> passbands = request_bands(type, request);
  std::erase_if(passbands, [](const Band& b) { return !b.passband; });
  const BandCheckTolerances peak_only{peak_db, 1e-4, true};
  return check_bands(sections, passbands, request.fs, request.as, INFINITY, peak_only).log10_peak;
}

std::vector<Biquad> printed_sections(const AnalogueFilter& reported) {
  return printed_sections(reported, section_fields(reported));
}

std::vector<Biquad> printed_sections(const AnalogueFilter& reported,
                                     const std::vector<SectionFields>& fields) {
  std::vector<Biquad> out;
  for (int32_t i = 0; i < reported.nsec; ++i) {
    // A0, A1, A2, B0, B1, B2 as printed.
    std::array<double, 6> v{};
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = field_value(fields[i][k]);
    Biquad q;
    // (A0 + A1 z + A2 z^2)/(B0 + B1 z + B2 z^2) over z^2, or the
    // first-order (A0 + A1 z)/(B0 + B1 z) over z.
    if (reported.sections[i].b2 != 0.0f) {
      q.b = {v[2], v[1], v[0]};
      q.a = {v[5], v[4], v[3]};
    } else {
      q.b = {v[1], v[0], 0.0};
      q.a = {v[4], v[3], 0.0};
    }
    out.push_back(q);
  }
  return out;
}

CascadeCheck check_printed(const AnalogueFilter& reported, const std::vector<SectionFields>& fields,
                           dsp::BandType type, const Request& request,
                           const BandCheckTolerances& tolerances) {
  const std::vector<Biquad> sections = printed_sections(reported, fields);
  CascadeCheck check = check_cascade(sections, type, request, tolerances);
  // The decimals decide the stability, not the doubles nearest to them.
  check.unstable.clear();
  const double to_angle = 2.0 * std::numbers::pi / request.fs;
  const std::vector<Band> bands = bands_of(type, edges_of(widened(request)), request.fs);
  bool on_circle_in_passband = false;
  for (int32_t i = 0; i < reported.nsec; ++i) {
    const PrintedStability s = printed_stability(fields[i], reported.sections[i].b2 == 0.0f);
    if (s.poles == PrintedPoles::Inside) continue;
    const double modulus = largest_pole_modulus(sections[i]);
    check.unstable.push_back({i + 1, s.poles == PrintedPoles::OnCircle ? 1.0
                                     : std::isnan(modulus)             ? INFINITY
                                                                       : std::max(modulus, 1.0)});
    if (s.poles != PrintedPoles::OnCircle) continue;
    for (const Band& b : bands)
      if (b.passband && s.angle >= b.lo * to_angle && s.angle <= b.hi * to_angle)
        on_circle_in_passband = true;
  }
  check.pole_on_circle_in_passband = check.pole_on_circle_in_passband || on_circle_in_passband;
  return check;
}

}  // namespace iir
