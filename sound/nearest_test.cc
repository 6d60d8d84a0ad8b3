#include "sound/nearest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessaryn {
namespace {

// As std::lround rounds: halves away from zero, and the largest double below
// a half, whose sum with 0.5 would round up, down.
TEST(NearestWhole, RoundsAsTheMathsLibraryDoes) {
  for (double value : {0.0, 0.25, 0.5, 0.49999999999999994, 1.5, 2.5, 149.1475, 18018.5,
                       18019.49, 1e15 + 0.5, -0.5, -1.5, -2.4999, -149.1475})
    EXPECT_EQ(nearestWhole(value), std::lround(value)) << value;
}

}  // namespace
}  // namespace tessaryn
