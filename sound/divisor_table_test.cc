/*
 * Checks the divisors at five fixed indexes, then that they fall strictly from note to note and
 * halve over twelve notes, within rounding.
 */
#include "sound/divisor_table.h"

#include <gtest/gtest.h>

namespace tessaryn {
namespace {

TEST(DivisorTable, HoldsTheKnownDivisorsAndFallsBySemitones) {
  const DivisorTable table = buildDivisorTable();
  EXPECT_EQ(table[83], 149);
  EXPECT_EQ(table[57], 670);
  // This is an octave below index 57: twice 670 is 1340, one off through rounding.
  EXPECT_EQ(table[45], 1339);
  EXPECT_EQ(table[33], 2679);
  EXPECT_EQ(table[0], 18019);
  for (int index = 1; index < kNoteCount; ++index)
    EXPECT_LT(table[index], table[index - 1]) << "index " << index;
  // An octave up halves the divisor, within rounding.
  for (int index = 12; index < kNoteCount; ++index)
    EXPECT_NEAR(table[index] * 2, table[index - 12], 2) << "index " << index;
}

}  // namespace
}  // namespace tessaryn
