#include "iir/bilinear.hpp"

namespace iir {

namespace {

float f(double x) { return static_cast<float>(x); }

// B(s) with s = (z - 1)/(z + 1), times (z + 1)^2; CB is already folded into
// b1 and b2 (or into b0 for the highpass).
void three_term_map(Section& s) {
  const float t0 = f((static_cast<double>(s.b0) - s.b1) + s.b2);
  const float t1 = f((static_cast<double>(s.b0) - s.b2) * 2.0);
  const float t2 = f(static_cast<double>(s.b2) + (static_cast<double>(s.b1) + s.b0));
  s.b0 = t0;
  s.b1 = t1;
  s.b2 = t2;
}

// Folds CB = 2/T into the powers of s of a lowpass, bandpass or bandstop
// denominator.
void scale_up(Section& s, float cb) {
  s.b1 = f(static_cast<double>(s.b1) * cb);
  s.b2 = f((static_cast<double>(s.b2) * cb) * cb);
}

void transform_row(dsp::BandType type, float cb, Section& s) {
  switch (type) {
    case dsp::BandType::lowpass:  // numerator 1 -> (z + 1)^2
      scale_up(s, cb);
      three_term_map(s);
      s.a0 = 1.0f;
      s.a1 = 2.0f;
      s.a2 = 1.0f;
      break;
    case dsp::BandType::highpass:  // numerator s^2 -> (z - 1)^2, CB^2 moved into the denominator
      s.b1 = f(static_cast<double>(s.b1) / cb);
      s.b0 = f(static_cast<double>(s.b0) / (static_cast<double>(cb) * cb));
      three_term_map(s);
      s.a0 = 1.0f;
      s.a1 = -2.0f;
      s.a2 = 1.0f;
      break;
    case dsp::BandType::bandpass:  // numerator s -> CB (z^2 - 1)
      scale_up(s, cb);
      three_term_map(s);
      s.a0 = -cb;
      s.a1 = 0.0f;
      s.a2 = cb;
      break;
    case dsp::BandType::bandstop: {  // numerator s^2 + W0^2 -> CB^2 (z - 1)^2 + W0^2 (z + 1)^2
      scale_up(s, cb);
      three_term_map(s);
      const float a2 = f((static_cast<double>(s.a2) * cb) * cb);
      const float t2 = f(static_cast<double>(s.a0) + a2);
      const float t1 = f(static_cast<double>(s.a0) * 2.0 - static_cast<double>(a2) * 2.0);
      s.a2 = t2;
      s.a1 = t1;
      s.a0 = t2;
      break;
    }
    default: dsp::unknown_band_type(type);
  }
}

void transform_first_order(dsp::BandType type, float cb, Section& s) {
  if (type == dsp::BandType::lowpass) {  // 1/(b0 + s) -> (z + 1)/((b0 + CB) z + (b0 - CB))
    s.a1 = 1.0f;
    s.a0 = 1.0f;
    s.b1 = f(static_cast<double>(s.b1) * cb);
    const float b0 = s.b0, b1 = s.b1;
    s.b1 = f(static_cast<double>(b0) + b1);
    s.b0 = f(static_cast<double>(b0) - b1);
  } else {  // s/(b0 + b1 s) -> CB (z - 1)/((b1 CB + b0) z + (b0 - b1 CB))
    const float t = f(static_cast<double>(cb) * s.a1);
    s.a0 = -t;
    s.a1 = t;
    const float b0 = s.b0, b1 = s.b1;
    s.b1 = f(static_cast<double>(b1) * cb + b0);
    s.b0 = f(static_cast<double>(b0) - static_cast<double>(b1) * cb);
  }
}

void normalise_second_order(Section& s) {
  const double d = s.b2;
  s.b0 = f(s.b0 / d);
  s.b1 = f(s.b1 / d);
  s.b2 = 1.0f;
  s.a0 = f(s.a0 / d);
  s.a1 = f(s.a1 / d);
  s.a2 = f(s.a2 / d);
}

void normalise_first_order(Section& s) {
  const double d = s.b1;
  s.b0 = f(s.b0 / d);
  s.b1 = 1.0f;
  s.a0 = f(s.a0 / d);
  s.a1 = f(s.a1 / d);
}

}  // namespace

void bilinear_transform(dsp::BandType type, int32_t n, float t, AnalogueFilter& filter) {
  const float cb = f(2.0 / t);
  // Only a lowpass or highpass of odd order keeps a first-order row 0; the
  // band types made it a second-order section already.
  const bool first_order = n % 2 == 1 && !dsp::is_band(type);
  const int32_t first_quadratic = first_order ? 1 : 0;
  if (first_order) transform_first_order(type, cb, filter.sections[0]);
  for (int32_t i = first_quadratic; i < filter.nsec; ++i) transform_row(type, cb, filter.sections[i]);

  if (first_order) normalise_first_order(filter.sections[0]);
  for (int32_t i = first_quadratic; i < filter.nsec; ++i) normalise_second_order(filter.sections[i]);
}

}  // namespace iir
