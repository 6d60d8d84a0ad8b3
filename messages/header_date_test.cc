/*
 * Checks number tokens, whole header dates and the column form, mostly by running tables of inputs
 * through the functions. The fakes supply the Nls object, and the format test also changes the
 * country settings before each call. Failure messages print the input text, since the cases of a
 * table share their expectations.
 */
#include "messages/header_date.h"

#include <gtest/gtest.h>

#include "messages/day_number.h"
#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

TEST(NumberValue, SignedDecimalTokensOnly) {
  EXPECT_EQ(numberValue("12"), 12);
  EXPECT_EQ(numberValue("  7"), 7);  // leading blanks are skipped
  EXPECT_EQ(numberValue("+3"), 3);
  EXPECT_EQ(numberValue("-1"), 65535);  // wraps to 16 bits
  EXPECT_EQ(numberValue("70000"), 70000 - 65536);
  // Blanks are accepted in front of the digits but not behind them, and a sign needs a digit after
  // it.
  for (const char* bad : {"", " ", "+", "-", "1 ", "1a", "0x1", "MAR"})
    EXPECT_EQ(numberValue(bad), std::nullopt) << "'" << bad << "'";
}

struct ParseCase {
  const char* text;
  DateTime expected;
};

TEST(ParseHeaderDate, ReadsTheHeaderDateForms) {
  const DateTime march12{1997, 3, 12, 10, 20, 30};
  const DateTime none{};
  // The failure cases expect every field to be zero, even where day and year could be read, as in
  // '12 March 97 10:20:30'.
  const ParseCase cases[] = {
      {"Wed, 12 Mar 1997 10:20:30 +0100", march12},
      {"Wed, 12 Mar 97 10:20:30 +0100", march12},
      {"12 Mar 1997 10:20:30", march12},  // no weekday
      {"12 mar 97 10:20:30", march12},    // lower-case month, two-digit year
      {"12 3 97 10:20:30", march12},      // month as a number
      {"  Wed,   12   Mar   97   10:20:30  ", {1997, 3, 12, 10, 20, 30}},
      {"1 Jan 79 00:00:00", {2079, 1, 1, 0, 0, 0}},
      {"1 Jan 80 00:00:00", {1980, 1, 1, 0, 0, 0}},
      {"1 Jan 2080 00:00:00", {1980, 1, 1, 0, 0, 0}},  // only the last two digits count
      {"1 Jan 2003 23:59:59", {2003, 1, 1, 23, 59, 59}},
      {"12 Mar 97 10:20", none},       // seconds are required
      {"12 March 97 10:20:30", none},  // only three-letter month names
      {"12 Mar 97", none},             // no time
      {"12-Mar-97", none},             // no blank at all
      {"", none},
      {"x 1 97 10:20:30", none},
  };
  testing::FakeServices fake;
  for (const auto& c : cases) {
    const DateTime got = parseHeaderDate(c.text, fake.nls);
    EXPECT_EQ(got, c.expected) << "'" << c.text << "' gave " << got.year << "-" << got.month << "-"
                               << got.day << " " << got.hour << ":" << got.minute << ":"
                               << got.second;
  }
}

TEST(ParseHeaderDate, UnreadableDateHasDayNumberZero) {
  testing::FakeServices fake;
  EXPECT_EQ(dayNumber(parseHeaderDate("12 March 97 10:20:30", fake.nls)), 0);
  EXPECT_EQ(dayNumber(parseHeaderDate("Wed, 12 Mar 97 10:20:30 +0100", fake.nls)), 729461);
}

// The cases show what the settings do: dateFormat 0 puts the month first, 1 the day and 2 the
// year; timeFormat 0 turns 14:20 into 02:20. With `reformat` false neither has an effect.
struct FormatCase {
  const char* text;
  std::uint16_t dateFormat;
  std::uint8_t timeFormat;
  bool reformat;
  const char* dateAndTime;
  const char* zone;
};

TEST(FormatHeaderDate, ShortFormForTheColumns) {
  const FormatCase cases[] = {
      // A month name that fails keeps the raw tokens, and the time is only
      // given its leading "0" and cut.
      {"5 March 1997 9:05:33", 1, 1, true, "05 March 97 09:05", ""},
      {"Wed, 12 Mar 97 10:20:30 +0100", 1, 1, true, "12.03.97   10:20", "+0100"},
      {"Wed, 12 Mar 97 10:20:30 +0100", 0, 0, true, "03.12.97   10:20", "+0100"},
      {"Wed, 12 Mar 97 14:20:30 +0100", 0, 0, true, "03.12.97   02:20", "+0100"},
      {"Wed, 12 Mar 97 10:20:30 +0100", 2, 1, false, "12 Mar 97  10:20", "+0100"},
      {"Wed, 12 Mar 97 10:20:30 (CET) x", 2, 1, true, "97.03.12   10:20", "(CET) x"},
      {"", 1, 1, true, "                ", ""},
  };
  testing::FakeServices fake;
  fake.country.info.dateSeparator = ".";
  for (const auto& c : cases) {
    fake.country.info.dateFormat = c.dateFormat;
    fake.country.info.timeFormat = c.timeFormat;
    // With widths 11 and 5, '12.03.97' gets three blanks and the time loses its seconds. '05 March
    // 97 ' already has 12 characters and is not cut, so that result is 17 long; an empty text
    // gives 16 blanks.
    const FormattedHeaderDate got = formatHeaderDate(c.text, 11, 5, c.reformat, fake.nls);
    EXPECT_EQ(got.dateAndTime, c.dateAndTime) << "'" << c.text << "'";
    EXPECT_EQ(got.zone, c.zone) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace tessaryn
