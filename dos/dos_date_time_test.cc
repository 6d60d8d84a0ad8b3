/*
 * Checks the packed value of an ordinary time, the earliest date and a year beyond either end.
 */
#include "dos/dos_date_time.h"

#include <gtest/gtest.h>

namespace tessaryn::dos {
namespace {

TEST(DosDateTime, PacksDateHighAndTimeLow) {
  struct Case {
    LocalDateTime time;
    std::uint32_t packed;
  };
  // 31 seconds are stored as 15, so they would read back as 30.
  const Case cases[] = {
      // 2024-03-15 13:45:31: date (44<<9)|(3<<5)|15, time (13<<11)|(45<<5)|15.
      {{2024, 3, 15, 13, 45, 31}, 0x586F6DAFu},
      {{1980, 1, 1, 0, 0, 0}, 0x00210000u},
      {{1970, 6, 1, 12, 0, 0}, 0x00210000u},
      {{2200, 1, 1, 0, 0, 0}, 0xFF9FBF7Du},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packDosDateTime(c.time), c.packed) << c.time.year;
  }
}

}  // namespace
}  // namespace tessaryn::dos
