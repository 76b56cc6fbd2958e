// The fast transforms of the exchange: a radix-2 complex FFT, a DCT-I of
// any size (Bluestein's chirp for lengths that are not powers of two), and
// the cosine and sine sums of one coefficient array each on a dense grid.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace remez {

using Complex = std::complex<double>;

// The forward transform Z_k = sum_j z_j exp(-2 pi i j k / L) for one power
// of two L. The twiddles are computed one by one (cos and sin of 2 pi k / L,
// no recurrence), so every one is correctly rounded to within an ulp.
class Fft {
 public:
  explicit Fft(std::size_t size);
  std::size_t size() const { return size_; }
  void forward(std::vector<Complex>& z) const;  // z.size() == size()
  // The same when z_j = 0 for every j >= count (a zero-padded input).
  void forward(std::vector<Complex>& z, std::size_t count) const;

 private:
  std::size_t size_;
  std::vector<Complex> twiddles_;  // exp(-2 pi i k / L), k < L/2
};

// The DCT-I in place: V_j = v_0 + (-1)^j v_K + 2 sum_{k=1}^{K-1} v_k
// cos(pi j k / K), j = 0..K, for v of size K + 1 >= 2.
// `cosines`, when given, is half_turn_cosines(K), kept by a caller that
// transforms many times.
void dct1(std::vector<double>& v, const std::vector<double>* cosines = nullptr);

// cos(pi t / K) for t = 0 .. 2K - 1, each from its exact argument.
std::vector<double> half_turn_cosines(std::size_t kk);

// For a and b of the same size n + 1 <= K + 1 and the FFT of length 2K:
// cos_sum[k stride] = sum_j a_j cos(pi j k / K),
// sin_sum[k stride] = sum_j b_j sin(pi j k / K), k = 0..K, from one complex
// transform of z_j = a_j + i b_j (zero-padded):
// Re(Z_k + Z_{2K-k}) = 2 sum a_j cos, Re(Z_k - Z_{2K-k}) = 2 sum b_j sin.
void cos_sin_sums(const Fft& fft, const std::vector<double>& a, const std::vector<double>& b,
                  std::vector<Complex>& work, double* cos_sum, double* sin_sum, std::size_t stride);

}  // namespace remez
