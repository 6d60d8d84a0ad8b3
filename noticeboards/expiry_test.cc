/*
 * Checks the age and expiry rules as pure functions, on fixed packed date-times, so no clock or
 * file is involved. A table drives messageAge through month, year and leap-day boundaries. The
 * decideExpiry tests start from one shared set of facts and change only the fields that the rule
 * under test reads, so a changed result points at that rule.
 */
#include "noticeboards/expiry.h"

#include <gtest/gtest.h>

#include "messages/day_number.h"

namespace tessaryn {
namespace {

// Date in the high 16 bits, time in the low 16. Seconds are stored halved, so 2 is the smallest
// step that shows and an odd second is lost. Nothing is range-checked, which lets the table build
// month 0 or 30 February.
std::uint32_t packed(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  const std::uint32_t date = static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day);
  const std::uint32_t time = static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

TEST(MessageAge, CalendarDaysLessOneWhenWrittenLaterInTheDay) {
  const struct {
    // The rows give the written time before now; messageAge takes them the other way round.
    const char* what;
    std::uint32_t written, now;
    std::int32_t age;
  } cases[] = {
      {"same day", packed(2026, 5, 1, 8), packed(2026, 5, 1, 9), 0},
      {"same day, later time", packed(2026, 5, 1, 9), packed(2026, 5, 1, 8), 0},
      {"30 days, earlier time", packed(2026, 5, 1, 8), packed(2026, 5, 31, 9), 30},
      {"30 days, later time", packed(2026, 5, 1, 8), packed(2026, 5, 31, 7), 29},
      {"month end, later time", packed(2026, 1, 31, 10), packed(2026, 2, 1, 9), 0},
      {"month end, earlier time", packed(2026, 1, 31, 8), packed(2026, 2, 1, 9), 1},
      {"year end", packed(2025, 12, 31, 8), packed(2026, 1, 1, 9), 1},
      {"year end, later time", packed(2025, 12, 31, 10), packed(2026, 1, 1, 9), 0},
      {"leap day", packed(2024, 2, 28, 8), packed(2024, 3, 1, 9), 2},
      {"no leap day", packed(2025, 2, 28, 8), packed(2025, 3, 1, 9), 1},
      {"a year", packed(2025, 1, 1), packed(2026, 1, 1), 365},
      {"two seconds later counts", packed(2026, 5, 1, 9, 0, 2), packed(2026, 5, 3, 9, 0, 0), 1},
      {"future date", packed(2026, 5, 2, 8), packed(2026, 5, 1, 9), -1},
      {"future date, later time", packed(2026, 5, 2, 10), packed(2026, 5, 1, 9), -2},
      {"file date DOS cannot hold", packed(2026, 0, 1), packed(2026, 5, 1), 0},
      {"day past the month's end", packed(2026, 2, 30), packed(2026, 5, 1), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(messageAge(c.now, c.written), c.age) << c.what;
}

class DecideExpiry : public ::testing::Test {
 protected:
  // The header date and the age limit stay 0, so neither rule applies until a test sets its field.
  ExpiryFacts facts() const {
    ExpiryFacts f;
    f.nowPacked = packed(2026, 2, 1, 12);
    f.todayDayNumber = dayNumber(2026, 2, 1);
    f.fileTime = packed(2026, 1, 31, 13);
    return f;
  }
};

TEST_F(DecideExpiry, ByTheHeaderDateOnceItsDayHasPassed) {
  ExpiryFacts f = facts();
  f.expiryDay = dayNumber(2026, 2, 1);
  EXPECT_FALSE(decideExpiry(f).expired);  // expiring today: not yet
  f.expiryDay = dayNumber(2026, 1, 31);
  ExpiryDecision decision = decideExpiry(f);
  EXPECT_TRUE(decision.expired);
  EXPECT_EQ(decision.age, std::nullopt);  // no age is looked at
  // The file is 0 days old, well within 30: the header date alone still expires it.
  f.noticeboardExpiry = 30;
  EXPECT_TRUE(decideExpiry(f).expired);
}

TEST_F(DecideExpiry, ByTheNoticeboardAgeLimit) {
  ExpiryFacts f = facts();
  // Written on 31 January at a later time of day than now: 0 days old.
  f.noticeboardExpiry = 1;
  EXPECT_EQ(decideExpiry(f).age, 0);
  EXPECT_FALSE(decideExpiry(f).expired);
  f.fileTime = packed(2025, 12, 31, 13);
  f.nowPacked = packed(2026, 1, 1, 14);
  EXPECT_EQ(decideExpiry(f).age, 1);
  EXPECT_FALSE(decideExpiry(f).expired);
  // The limit is exclusive: age 1 was kept under limit 1, age 2 is not.
  f.fileTime = packed(2025, 12, 30, 13);
  EXPECT_EQ(decideExpiry(f).age, 2);
  EXPECT_TRUE(decideExpiry(f).expired);
  // A December message on New Year's Day, with a 30-day limit.
  f.noticeboardExpiry = 30;
  // 27 days old, since 9:00 is earlier than 14:00.
  f.fileTime = packed(2025, 12, 5, 9);
  EXPECT_FALSE(decideExpiry(f).expired);
  // A message dated in the future never expires by age.
  f.noticeboardExpiry = 1;
  // The age is -365, below any limit above 0.
  f.fileTime = packed(2027, 1, 1);
  EXPECT_FALSE(decideExpiry(f).expired);
}

TEST_F(DecideExpiry, WithoutLimitOrHeaderDateNothingExpires) {
  ExpiryFacts f = facts();
  f.fileTime = packed(1990, 1, 1);
  // A negative limit must act like 0; compared as a number, -5 would expire even a message written
  // today.
  for (std::int16_t limit : {std::int16_t{0}, std::int16_t{-5}}) {
    f.noticeboardExpiry = limit;
    EXPECT_FALSE(decideExpiry(f).expired) << limit;
    EXPECT_EQ(decideExpiry(f).age, std::nullopt) << limit;
  }
}

}  // namespace
}  // namespace tessaryn
