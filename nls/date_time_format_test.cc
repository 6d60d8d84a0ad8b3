/*
 * Checks that dates and times take their order, clock and separators from the country information.
 * A table row carries a Style, nlsWith copies it into the fake country and builds an Nls over it,
 * and the formatted text is compared with the string the row expects.
 */
#include <gtest/gtest.h>

#include "nls/nls.h"
#include "platform/testing/fake_country.h"
#include "platform/testing/fake_system.h"

namespace tessaryn {
namespace {

// Padding adds a zero below 10 and cuts nothing, so 123 stays "123". The cut to two characters
// belongs to formatDate, which makes "12" of day 123.
TEST(TwoDigits, PadsOnlySingleDigits) {
  EXPECT_EQ(Nls::twoDigits(0), "00");
  EXPECT_EQ(Nls::twoDigits(7), "07");
  EXPECT_EQ(Nls::twoDigits(10), "10");
  EXPECT_EQ(Nls::twoDigits(123), "123");
  EXPECT_EQ(Nls::twoDigits(65535), "65535");
}

struct Style {
  std::uint16_t dateFormat;
  std::string dateSeparator;
  std::uint8_t timeFormat;
  std::string timeSeparator;
};

class Formatting : public ::testing::Test {
 protected:
  // The Nls refers to the fixture's country and system and does not own them, so it must not
  // outlive the test.
  Nls nlsWith(const Style& style) {
    country.info.dateFormat = style.dateFormat;
    country.info.dateSeparator = style.dateSeparator;
    country.info.timeFormat = style.timeFormat;
    country.info.timeSeparator = style.timeSeparator;
    return Nls(country, system);
  }
  testing::FakeCountry country;
  testing::FakeSystem system;
};

TEST_F(Formatting, DatesInTheCountrysOrder) {
  struct Case {
    Style style;
    int year, month, day;
    std::string expected;
  } cases[] = {
      {{0, "/", 0, ":"}, 1995, 3, 7, "03/07/95"},
      {{1, ".", 1, ":"}, 1995, 3, 7, "07.03.95"},
      {{2, "-", 1, ":"}, 1995, 3, 7, "95-03-07"},
      {{1, ".", 1, ":"}, 2005, 12, 31, "31.12.05"},
      {{1, ".", 1, ":"}, 2000, 1, 1, "01.01.00"},
      {{1, ".", 1, ":"}, 1995, 3, 123, "12.03.95"},  // each part cut to two
      {{1, std::string("-\0x", 3), 1, ":"}, 1995, 3, 7, "07-03-95"},
      {{3, "/", 0, ":"}, 1995, 3, 7, ""},
  };
  // The separator "-\0x" needs its explicit length of 3 to keep the zero byte; fieldText stops
  // there and leaves "-". Order 3 matches no case of the switch, hence the empty text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(nlsWith(c.style).formatDate(c.year, c.month, c.day), c.expected);
  }
}

TEST_F(Formatting, TimesOnEitherClock) {
  struct Case {
    Style style;
    int hour, minute;
    std::string expected;
  } cases[] = {
      {{0, "/", 1, ":"}, 13, 5, "13:05"},     {{0, "/", 0, ":"}, 13, 5, "01:05 pm"},
      {{0, "/", 0, ":"}, 12, 30, "12:30 pm"},  // half past noon
      {{0, "/", 0, ":"}, 0, 5, "12:05 am"},    // five past midnight
      {{0, "/", 0, ":"}, 11, 59, "11:59 am"}, {{0, "/", 0, ":"}, 23, 59, "11:59 pm"},
      {{0, "/", 3, "."}, 9, 0, "09.00"},  // only bit 0 is the clock
      {{0, "/", 2, ":"}, 14, 0, "02:00 pm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(nlsWith(c.style).formatTime(c.hour, c.minute), c.expected);
  }
}

}  // namespace
}  // namespace tessaryn
