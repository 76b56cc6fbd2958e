// The Remez exchange: per pass the deviation and the ordinates of the
// alternating interpolant on the current extremals, then the search for the
// extremals of its weighted error over the grid.
//
// The search is written as a state machine whose states are the steps of
// the classic exchange (S1..S12 below). Its order of comparisons is kept
// exactly: every comparison is between single-precision values, without
// tolerance, so the extremals found are those of the single-precision
// error curve.
#include <array>
#include <cmath>
#include <initializer_list>

#include "dravon/fir2_evaluate.hpp"
#include "dravon/fir2_work.hpp"

namespace dravon::detail {
namespace {

// 1.00001 as a single-precision constant (1.00001001 stored).
constexpr float kEdgeMargin = 1.00001f;

// The weighted errors of one pass, computed on demand in batches of the
// evaluator's width and kept per grid point. Within a pass the nodes do not
// change, so err(i) is one number however often the search asks for it, and
// computing it early, for a point the search may not visit, changes
// nothing but the time.
class PassErrors {
 public:
  explicit PassErrors(const Work& wk)
      : wk_(wk), evaluator_(wk.evaluator), narrow_(wk.narrow_evaluator), nodes_(wk.nodes()) {
    known_.fill(false);
    node_.fill(false);
    for (int32_t j = 1; j <= wk.r + 1; ++j)
      node_[static_cast<size_t>(wk.ext[static_cast<size_t>(j - 1)] - 1)] = true;
  }

  // err(i), evaluating with it the next unknown points in `direction`
  // (+1 or -1), where a climb or a scan goes on. Most climbs end after a
  // few points, so this guess takes a narrower batch. The nodes are left
  // out of it: a lane on a node leaves the vector path.
  float at(int32_t i, int32_t direction) {
    if (!known(i)) {
      int32_t count = 0;
      for (int32_t p = i; count < narrow_.lanes && p >= 1 && p <= wk_.n(); p += direction) {
        if (!known(p) && (p == i || !node(p))) points_[static_cast<size_t>(count++)] = p;
      }
      evaluate(count, narrow_);
    }
    return errors_[static_cast<size_t>(i - 1)];
  }

  // The neighbours of every extremal, where each step of the search looks
  // first, in one run of batches.
  void around_extremals() {
    int32_t count = 0;
    for (int32_t j = 1; j <= wk_.r + 1; ++j) {
      const int32_t e = wk_.ext[static_cast<size_t>(j - 1)];
      for (int32_t p : {e - 1, e + 1}) {
        if (p < 1 || p > wk_.n() || known(p) || node(p)) continue;
        known_[static_cast<size_t>(p - 1)] = true;  // listed once
        points_[static_cast<size_t>(count++)] = p;
      }
    }
    evaluate(count, evaluator_);
  }

 private:
  bool known(int32_t i) const { return known_[static_cast<size_t>(i - 1)]; }
  bool node(int32_t i) const { return node_[static_cast<size_t>(i - 1)]; }

  void evaluate(int32_t count, const BatchEvaluator& evaluator) {
    for (int32_t k = 0; k < count; ++k) xi_[static_cast<size_t>(k)] = wk_.xi(points_[static_cast<size_t>(k)]);
    evaluator.run(nodes_, xi_.data(), count, values_.data());
    for (int32_t k = 0; k < count; ++k) {
      const int32_t p = points_[static_cast<size_t>(k)];
      errors_[static_cast<size_t>(p - 1)] = weighted_error(wk_, p, values_[static_cast<size_t>(k)]);
      known_[static_cast<size_t>(p - 1)] = true;
    }
  }

  // Two neighbours of each of the r+1 extremals.
  static constexpr size_t kBatchCapacity = 2 * kExtremalCapacity;

  const Work& wk_;
  const BatchEvaluator evaluator_;
  const BatchEvaluator narrow_;
  const Nodes nodes_;
  std::array<bool, kGridCapacity> known_;
  std::array<bool, kGridCapacity> node_;  // e(j) at the start of the pass
  std::array<float, kGridCapacity> errors_;
  std::array<int32_t, kBatchCapacity> points_;
  std::array<double, kBatchCapacity> xi_;
  std::array<double, kBatchCapacity> values_;
};

enum class Step {
  kNextExtremal,  // S1
  kClimb,         // S2
  kLookBelow,     // S3
  kDescend,       // S4
  kLookAbove,     // S5
  kNoMove,        // S6
  kLowEnd,        // S7
  kAfterLowEnd,   // S8
  kTopEnd,        // S9
  kShiftRight,    // S10
  kShiftLeft,     // S11
  kCheckChanges,  // S12
  kNextPass,
  kConverged,
};

class ExtremalSearch {
 public:
  ExtremalSearch(Work& wk, PassErrors& errors, int32_t nu) : wk_(wk), errors_(errors), nu_(nu) {
    k1_ = wk.e(1);
    knz_ = wk.e(wk.r + 1);
    sigma_ = -nu;
  }

  // Walks the extremals once; true when the exchange has converged.
  bool run() {
    Step step = Step::kNextExtremal;
    for (;;) {
      switch (step) {
        case Step::kNextExtremal: step = next_extremal(); break;
        case Step::kClimb: step = climb(); break;
        case Step::kLookBelow: step = look_below(); break;
        case Step::kDescend: step = descend(); break;
        case Step::kLookAbove: step = look_above(); break;
        case Step::kNoMove: step = no_move(); break;
        case Step::kLowEnd: step = low_end(); break;
        case Step::kAfterLowEnd: step = after_low_end(); break;
        case Step::kTopEnd: step = top_end(); break;
        case Step::kShiftRight: step = shift_right(); break;
        case Step::kShiftLeft: step = shift_left(); break;
        case Step::kCheckChanges: step = changes_ > 0 ? Step::kNextPass : Step::kConverged; break;
        case Step::kNextPass: return false;
        case Step::kConverged: return true;
      }
    }
  }

 private:
  int32_t r() const { return wk_.r; }

  // "i exceeds": sigma err(i) > comp, in single precision. The error is kept
  // so that taking the point needs no second look-up. `direction` tells
  // where the walk goes next (+1 up, -1 down).
  bool exceeds(int32_t i, int32_t direction) {
    last_err_ = errors_.at(i, direction);
    return static_cast<float>(sigma_) * last_err_ > comp_;
  }
  void take() { comp_ = static_cast<float>(sigma_) * last_err_; }

  // S1
  Step next_extremal() {
    if (j_ == r() + 2) ynz_ = comp_;
    if (j_ >= r() + 2) return Step::kLowEnd;
    kup_ = wk_.e(j_ + 1);
    i_ = wk_.e(j_) + 1;
    sigma_ = -sigma_;
    if (j_ == 2) y1_ = comp_;
    comp_ = static_cast<float>(wk_.dev);
    if (i_ < kup_ && exceeds(i_, 1)) {
      take();
      return Step::kClimb;
    }
    return Step::kLookBelow;
  }

  // S2: follow the error upward while it keeps growing.
  Step climb() {
    for (;;) {
      ++i_;
      if (i_ >= kup_ || !exceeds(i_, 1)) break;
      take();
    }
    wk_.e(j_) = i_ - 1;
    klow_ = i_ - 1;
    ++j_;
    ++changes_;
    return Step::kNextExtremal;
  }

  // S3
  Step look_below() {
    i_ = wk_.e(j_) - 1;
    for (;;) {
      if (i_ <= klow_) return Step::kLookAbove;
      if (exceeds(i_, -1)) {
        take();
        return Step::kDescend;
      }
      if (changes_ > 0) return Step::kNoMove;
      --i_;
    }
  }

  // S4: follow the error downward while it keeps growing.
  Step descend() {
    for (;;) {
      --i_;
      if (i_ <= klow_ || !exceeds(i_, -1)) break;
      take();
    }
    klow_ = wk_.e(j_);
    wk_.e(j_) = i_ + 1;
    ++j_;
    ++changes_;
    return Step::kNextExtremal;
  }

  // S5
  Step look_above() {
    i_ = wk_.e(j_) + 1;
    if (changes_ > 0) {
      // Finish as the climb does with this i: e(j) keeps its value.
      klow_ = wk_.e(j_);
      ++j_;
      ++changes_;
      return Step::kNextExtremal;
    }
    for (;;) {
      ++i_;
      if (i_ >= kup_) return Step::kNoMove;
      if (exceeds(i_, 1)) {
        take();
        return Step::kClimb;
      }
    }
  }

  // S6
  Step no_move() {
    klow_ = wk_.e(j_);
    ++j_;
    return Step::kNextExtremal;
  }

  // S7: look for a larger error below the first extremal.
  Step low_end() {
    if (j_ > r() + 2) return Step::kAfterLowEnd;
    if (wk_.e(1) < k1_) k1_ = wk_.e(1);
    if (wk_.e(r() + 1) > knz_) knz_ = wk_.e(r() + 1);
    sigma1_ = sigma_;
    sigma_ = -nu_;
    comp_ = ynz_ * kEdgeMargin;
    luck_ = 1;
    kup_ = k1_;
    for (i_ = 1; i_ < k1_; ++i_) {
      if (exceeds(i_, 1)) {
        take();
        j_ = r() + 2;  // the new point lands in the working slot e(r+2)
        return Step::kClimb;
      }
    }
    luck_ = 6;
    return Step::kTopEnd;
  }

  // S8
  Step after_low_end() {
    if (luck_ > 9) return Step::kShiftLeft;
    if (comp_ > y1_) y1_ = comp_;
    k1_ = wk_.e(r() + 2);
    return Step::kTopEnd;
  }

  // S9: look for a larger error above the last extremal.
  Step top_end() {
    klow_ = knz_;
    sigma_ = -sigma1_;
    comp_ = y1_ * kEdgeMargin;
    for (i_ = wk_.n(); i_ > klow_; --i_) {
      if (exceeds(i_, -1)) {
        j_ = r() + 2;
        take();
        luck_ += 10;
        return Step::kDescend;
      }
    }
    return Step::kShiftRight;
  }

  // S10: a new point below the first extremal only: it becomes e(1) and the
  // old last extremal is dropped.
  Step shift_right() {
    if (luck_ == 6) return Step::kCheckChanges;
    for (int32_t t = 1; t <= r(); ++t) wk_.e(r() + 2 - t) = wk_.e(r() + 1 - t);
    wk_.e(1) = k1_;
    return Step::kNextPass;
  }

  // S11: a new point above the last extremal: it becomes e(r+1) and the old
  // first extremal is dropped.
  Step shift_left() {
    const int32_t kn = wk_.e(r() + 2);
    for (int32_t t = 1; t <= r(); ++t) wk_.e(t) = wk_.e(t + 1);
    wk_.e(r() + 1) = kn;
    return Step::kNextPass;
  }

  Work& wk_;
  PassErrors& errors_;
  const int32_t nu_;
  int32_t changes_ = 0;
  int32_t k1_ = 0;
  int32_t knz_ = 0;
  int32_t klow_ = 0;
  int32_t kup_ = 0;
  int32_t j_ = 1;
  int32_t i_ = 0;
  int32_t luck_ = 0;
  int32_t sigma_ = 0;
  int32_t sigma1_ = 0;
  float comp_ = 0.0f;
  float y1_ = 0.0f;
  float ynz_ = 0.0f;
  float last_err_ = 0.0f;
};

}  // namespace

DesignStatus run_exchange(Work& wk, double deviation_bound, int32_t& passes) {
  const int32_t r = wk.r;
  const int32_t stride = (r - 1) / 15 + 1;
  float dev_prev = -1.0f;
  passes = 0;
  for (;;) {
    wk.e(r + 2) = wk.n() + 1;  // an index beyond the grid ends the last upward scan
    ++passes;
    if (passes > kMaxPasses) return DesignStatus::kPassLimit;

    for (int32_t j = 1; j <= r + 1; ++j) wk.x(j) = wk.xi(wk.e(j));
    if (!wk.evaluator.weights(wk.xs.data(), r + 1, stride, wk.bary.data()))
      return DesignStatus::kCoincidentAbscissae;

    // delta = sum beta d / sum (+-1) beta / w: the level of the alternating
    // error that the interpolant through r+1 points can reach.
    double num = 0.0;
    double den = 0.0;
    int32_t s = 1;
    for (int32_t j = 1; j <= r + 1; ++j) {
      const int32_t l = wk.e(j);
      num += wk.beta(j) * static_cast<double>(wk.d(l));
      den += static_cast<double>(s) * wk.beta(j) / static_cast<double>(wk.w(l));
      s = -s;
    }
    if (den == 0.0) return DesignStatus::kOverflow;
    wk.dev = num / den;
    if (!std::isfinite(wk.dev)) return DesignStatus::kOverflow;
    const int32_t nu = wk.dev > 0.0 ? -1 : 1;
    wk.dev = -static_cast<double>(nu) * wk.dev;
    // Never true for an ordinary design, whose bound is infinite.
    if (wk.dev > deviation_bound) return DesignStatus::kBeyondBound;

    int32_t t = nu;
    for (int32_t j = 1; j <= r + 1; ++j) {
      const int32_t l = wk.e(j);
      wk.y(j) = static_cast<double>(wk.d(l)) + static_cast<double>(t) * wk.dev / static_cast<double>(wk.w(l));
      if (!std::isfinite(wk.y(j))) return DesignStatus::kOverflow;
      t = -t;
    }

    // Equality counts as failure: the deviation must grow from pass to pass.
    if (wk.dev <= static_cast<double>(dev_prev)) return DesignStatus::kDeviationNotGrown;
    dev_prev = static_cast<float>(wk.dev);

    PassErrors errors(wk);
    errors.around_extremals();
    ExtremalSearch search(wk, errors, nu);
    const bool converged = search.run();
    if (converged) return DesignStatus::kConverged;
  }
}

}  // namespace dravon::detail
