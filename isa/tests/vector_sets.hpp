// Tests of the vector variants, one case per instruction set: a set this
// processor (or this build) lacks is skipped visibly, with its name, so a
// run on a machine without AVX-512 says that the AVX-512 variant went
// unchecked rather than passing without a word.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "isa/vector_features.hpp"

namespace console {

// The set by its name in the test names and messages.
inline void PrintTo(Isa isa, std::ostream* out) { *out << isa_name(isa); }

}  // namespace console

namespace console::testing {

// The sets that have a variant of their own, beside the scalar reference.
inline constexpr std::array<Isa, 3> kVariantIsas = {Isa::sse2, Isa::avx2, Isa::avx512};

class VectorSetTest : public ::testing::TestWithParam<Isa> {
 protected:
  void SetUp() override {
    if (!isa_available(GetParam()))
      GTEST_SKIP() << "the " << isa_name(GetParam())
                   << " variant is not checked: this processor or this build cannot run it";
  }
};

inline std::string vector_set_name(const ::testing::TestParamInfo<Isa>& info) { return isa_name(info.param); }

}  // namespace console::testing

// One instantiation of a VectorSetTest suite for each set in `sets`.
#define FDS_FOR_EACH_VECTOR_SET(suite, sets) \
  INSTANTIATE_TEST_SUITE_P(Sets, suite, ::testing::ValuesIn(sets), console::testing::vector_set_name)
