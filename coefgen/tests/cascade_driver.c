/* Filters an impulse and a sine sweep with the coefficients of a header
   coefgen wrote (given with -include), in the arithmetic its format says,
   and prints each input sample and output sample, "x y" per line.

   Built with -DREAL=float or -DREAL=double for the C header (arrays
   flt_sos or flt_taps), -DWORD=16 or -DWORD=32 for the fixed-point library
   layouts (flt_coeffs, with FLT_POST_SHIFT). */
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#define IMPULSE 256
#define SWEEP 2048
#define LENGTH (IMPULSE + SWEEP)

/* An impulse of 0.25, then a linear chirp of amplitude 0.25 from 0 to
   half the sampling frequency. */
static double input(int n) {
  const double pi = 3.14159265358979323846;
  double m;
  if (n < IMPULSE) return n == 0 ? 0.25 : 0.0;
  m = (double)(n - IMPULSE);
  return 0.25 * sin(pi * m * m / (2.0 * SWEEP));
}

#ifdef REAL
static REAL signal[LENGTH];

static void filter(void) {
#ifdef FLT_SECTIONS
  int k, n;
  for (k = 0; k < FLT_SECTIONS; ++k) {
    const REAL *s = flt_sos[k];
    REAL x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (n = 0; n < LENGTH; ++n) {
      const REAL x = signal[n];
      const REAL y = (s[0] * x + s[1] * x1 + s[2] * x2 - s[4] * y1 - s[5] * y2) / s[3];
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      signal[n] = y;
    }
  }
#else
  static REAL out[LENGTH];
  int k, n;
  for (n = 0; n < LENGTH; ++n) {
    REAL y = 0;
    for (k = 0; k < FLT_TAPS && k <= n; ++k) y += flt_taps[k] * signal[n - k];
    out[n] = y;
  }
  for (n = 0; n < LENGTH; ++n) signal[n] = out[n];
#endif
}

int main(void) {
  int n;
  for (n = 0; n < LENGTH; ++n) signal[n] = (REAL)input(n);
  for (n = 0; n < LENGTH; ++n) printf("%.17g", (double)signal[n]), putchar(n + 1 < LENGTH ? ' ' : '\n');
  filter();
  for (n = 0; n < LENGTH; ++n) printf("%.17g", (double)signal[n]), putchar(n + 1 < LENGTH ? ' ' : '\n');
  return 0;
}
#endif

#ifdef WORD
/* Words of WORD bits; products summed in 64 bits, each stage's output the
   sum shifted right by WORD - 1 - postShift (dropping the low bits) and
   saturated to a word, as the library's fixed-point filters compute. */
#define ONE (WORD == 16 ? 32768.0 : 2147483648.0)
#define TOP (WORD == 16 ? 32767LL : 2147483647LL)
static int64_t signal[LENGTH];

static int64_t saturate(int64_t v) { return v > TOP ? TOP : v < -TOP - 1 ? -TOP - 1 : v; }

static void filter(void) {
  const int shift = WORD - 1 - FLT_POST_SHIFT;
#ifdef FLT_STAGES
  const int per_stage = WORD == 16 ? 6 : 5;
  int k, n;
  for (k = 0; k < FLT_STAGES; ++k) {
    const int64_t b0 = flt_coeffs[per_stage * k];
    const int64_t b1 = flt_coeffs[per_stage * k + per_stage - 4];
    const int64_t b2 = flt_coeffs[per_stage * k + per_stage - 3];
    const int64_t a1 = flt_coeffs[per_stage * k + per_stage - 2];
    const int64_t a2 = flt_coeffs[per_stage * k + per_stage - 1];
    int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (n = 0; n < LENGTH; ++n) {
      const int64_t x = signal[n];
      const int64_t acc = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
      const int64_t y = saturate(acc >> shift);
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      signal[n] = y;
    }
  }
#else
  static int64_t out[LENGTH];
  int k, n;
  for (n = 0; n < LENGTH; ++n) {
    int64_t acc = 0;
    /* Time-reversed taps: flt_coeffs[FLT_TAPS - 1 - k] is h(k). */
    for (k = 0; k < FLT_TAPS && k <= n; ++k) acc += (int64_t)flt_coeffs[FLT_TAPS - 1 - k] * signal[n - k];
    out[n] = saturate(acc >> shift);
  }
  for (n = 0; n < LENGTH; ++n) signal[n] = out[n];
#endif
}

int main(void) {
  int n;
  for (n = 0; n < LENGTH; ++n) signal[n] = (int64_t)floor(input(n) * ONE + 0.5);
  for (n = 0; n < LENGTH; ++n) printf("%.17g", signal[n] / ONE), putchar(n + 1 < LENGTH ? ' ' : '\n');
  filter();
  for (n = 0; n < LENGTH; ++n) printf("%.17g", signal[n] / ONE), putchar(n + 1 < LENGTH ? ' ' : '\n');
  return 0;
}
#endif
