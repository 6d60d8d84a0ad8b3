#include "sound/nearest.h"

#include <gtest/gtest.h>

namespace tessaryn {
namespace {

// As C's lround rounds: halves away from zero; the largest double below a
// half, whose sum with 0.5 would round up, down.
TEST(NearestWhole, RoundsHalvesAwayFromZero) {
  const struct {
    double value;
    long expected;
  } cases[] = {{0.0, 0},          {0.25, 0},
               {0.5, 1},          {0.49999999999999994, 0},
               {1.5, 2},          {2.5, 3},
               {149.1475, 149},   {18018.5, 18019},
               {18019.49, 18019}, {1e9 + 0.5, 1000000001},
               {-0.5, -1},        {-1.5, -2},
               {-2.4999, -2},     {-149.1475, -149}};
  for (const auto& c : cases) EXPECT_EQ(nearestWhole(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace tessaryn
