#pragma once
// The dates of message headers ("Date:", "Expiry-Date:"), such as
// 'Wed, 12 Mar 97 10:20:30 +0100', '12 Mar 1997 10:20:30' or
// '12 3 97 10:20:30': read into a DateTime, and rewritten into the short
// form of the tabular information lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaryn {

class Nls;

// A date and time; all fields 0 is the value of a date that could not be read.
struct DateTime {
  std::uint16_t year = 0, month = 0, day = 0;
  std::uint16_t hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

// The day number of the date (see day_number.h); 0 for the failure value.
std::int32_t dayNumber(const DateTime& date);

// A number token: leading blanks, an optional sign and decimal digits, and
// nothing else. The value wraps to 16 bits; nullopt when the token is empty
// or holds any other character.
std::optional<std::uint16_t> numberValue(std::string_view token);

// The date of a header text. Two-digit years 00-79 are 2000-2079, 80-99
// 1980-1999 (only the two characters before the blank that ends the year
// count, so '1997' is 97); the month is a number or one of "JAN" to "DEC" in
// any case; seconds are required; a time zone after the time is ignored.
// The all-zero DateTime when any part cannot be read.
DateTime parseHeaderDate(std::string_view text, const Nls& nls);

struct FormattedHeaderDate {
  std::string dateAndTime;  // the date padded to dateWidth, then the time in timeWidth
  std::string zone;         // what followed the time, or empty
};

// A header date for a column: the date (with `reformat`, in the country's
// style) padded to `dateWidth` and never cut, then the time (with
// `reformat`, in the country's style) padded and cut to `timeWidth`. A part
// that cannot be read keeps the raw tokens, and the time is not reformatted.
FormattedHeaderDate formatHeaderDate(std::string_view text, std::size_t dateWidth,
                                     std::size_t timeWidth, bool reformat, const Nls& nls);

}  // namespace tessaryn
