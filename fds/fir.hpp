// FIR designs through the library: firdesign's (any length, double
// precision, every method) and the classic programs' (narvok's windows and
// dravon's exchange, in their single precision, the coefficients as their
// filter.dat stores them). Each returns the taps and the one Outcome.
#pragma once

#include <vector>

#include "dravon/exchange_design.hpp"
#include "fds/status.hpp"
#include "firdesign/design.hpp"
#include "narvok/window_design.hpp"

namespace fds {

struct FirFilter {
  Outcome outcome;
  std::vector<double> taps;  // h(0) .. h(N-1); empty when refused
};

// firdesign: equiripple, least squares or a window, of 3 to 131,072 taps.
// The full design (bands measured, optimum bracket) is
// firdesign::design(request).
FirFilter design_fir(const firdesign::Request& request);

// narvok's window design, the taps as filter.dat holds them.
FirFilter design_window_classic(const narvok::WindowRequest& request);

// dravon's exchange, the taps as filter.dat holds them; a failed exchange
// is refused, as the program's command line refuses it.
FirFilter design_exchange_classic(const dravon::ExchangeRequest& request);

}  // namespace fds
