// The design targets that every IIR prototype starts from: the sampling
// period, the prewarped band edges, the selectivity SEL and the attenuation
// ratio D2.
#pragma once

#include <cstdint>

#include "iir/request.hpp"

namespace iir {

// PI = 4*arctan(1) rounded to single precision (3.14159274, a little above
// pi). Every angle and prewarping formula uses this value.
float pi_constant();

struct DesignTargets {
  float pi = 0.0f;
  float twopi = 0.0f;  // 2*PI, the period by which pole angles are reduced
  float t = 0.0f;      // sampling period 2*PI/FS in seconds
  float tp1 = 0.0f;    // prewarped passband edges (tangents), band types
  float tp2 = 0.0f;
  float bw = 0.0f;    // TP2 - TP1
  float w0sq = 0.0f;  // TP2 * TP1
  float sel = 0.0f;   // stopband edge of the equivalent lowpass with its passband edge at 1
  float d2 = 0.0f;    // (10^(0.1*AS) - 1) / (10^(0.1*AP) - 1)
};

// Prewarped edge tan(PI*w/FS). An edge at exactly half the sampling
// frequency gives +infinity, the limit of the tangent: the rounded angle
// PI/2 lies just past pi/2, and its tangent would be large and negative.
float prewarp(float pi, float w, float fs);

// 10^(0.1*a) - 1 with 0.1 the single-precision constant, the power stored
// before the subtraction.
float db_excess(float a_db);

DesignTargets compute_design_targets(dsp::BandType type, const Request& request, float pi);

}  // namespace iir
