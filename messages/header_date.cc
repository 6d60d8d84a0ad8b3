/*
 * Reads the date of a message header from left to right and either returns its numbers or rebuilds
 * its text for a column. Parsing and formatting both run on DateTokens, and the calls must come in
 * the order day, month, year, because each one cuts its token off `rest`; what is left at the end
 * is the time with its zone. A failed conversion yields 0 and sets a flag, so reading goes on and
 * the flag is checked later: parsing then drops the whole date, formatting keeps raw text.
 */
#include "messages/header_date.h"

#include <array>

#include "services/text.h"
#include "messages/day_number.h"
#include "nls/nls.h"

namespace tessaryn {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::uint16_t kCenturyPivot = 80;

// Reads the tokens of a header date in order, counting the conversions that
// fail. `rest` is what is left to read.
struct DateTokens {
  std::string rest;
  bool failed = false;

  explicit DateTokens(std::string_view text) {
    // The weekday, up to its comma, is dropped.
    std::size_t comma = text.find(',');
    rest = trimBlanks(comma == std::string_view::npos ? text : text.substr(comma + 1));
  }

  std::uint16_t convert(std::string_view token) {
    std::optional<std::uint16_t> value = numberValue(token);
    if (!value) failed = true;
    return value.value_or(0);
  }

  // The text before the next blank; what follows the blank stays, trimmed.
  // Without a blank the token is empty and the rest is kept.
  std::string nextToken() {
    std::size_t blank = rest.find(' ');
    if (blank == std::string::npos) return {};
    std::string token = rest.substr(0, blank);
    rest = trimBlanks(std::string_view(rest).substr(blank + 1));
    return token;
  }

  // The year token: the two characters before the next blank.
  std::string nextYearToken() {
    std::size_t blank = rest.find(' ');
    if (blank == std::string::npos) return {};
    // Years of two and four digits give the same token: '1997 10:20:30' has its blank at 4, so
    // characters 2 and 3, '97', are taken. The test for fewer than two characters keeps the
    // unsigned subtraction from wrapping.
    std::size_t from = blank < 2 ? 0 : blank - 2;
    std::string token = rest.substr(from, blank - from);
    rest = trimBlanks(std::string_view(rest).substr(blank + 1));
    return token;
  }

  std::uint16_t month(const std::string& token, const Nls& nls) {
    const std::string upper = nls.upperCase(token);
    if (std::optional<std::uint16_t> number = numberValue(upper)) return *number;
    // 'mar' has become 'MAR', found at index 2, hence month 3; 'MARCH' equals no entry and sets
    // the flag.
    for (std::size_t i = 0; i < kMonthNames.size(); ++i)
      if (upper == kMonthNames[i]) return static_cast<std::uint16_t>(i + 1);
    failed = true;
    return 0;
  }

  std::uint16_t year(const std::string& token) {
    // An unreadable token counts as 0 and comes out as 2000, so the result means something only
    // while `failed` is false.
    std::uint16_t value = convert(token);
    return static_cast<std::uint16_t>(value + (value < kCenturyPivot ? 2000 : 1900));
  }
};

// The text before the first ":", removed with the ":"; without one the
// token is empty and the text stays.
std::string takeUntilColon(std::string& text) {
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) return {};
  std::string token = text.substr(0, colon);
  text.erase(0, colon + 1);
  return token;
}

}  // namespace

std::int32_t dayNumber(const DateTime& date) { return dayNumber(date.year, date.month, date.day); }

std::optional<std::uint16_t> numberValue(std::string_view token) {
  std::size_t i = token.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (token[i] == '+' || token[i] == '-') negative = token[i++] == '-';
  if (i == token.size()) return std::nullopt;
  std::uint16_t value = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
    // The cast wraps at each digit: '70000' goes from 7000 to 70000, which is stored as 4464.
    value = static_cast<std::uint16_t>(value * 10 + (token[i] - '0'));
  }
  return negative ? static_cast<std::uint16_t>(-value) : value;
}

DateTime parseHeaderDate(std::string_view text, const Nls& nls) {
  DateTokens tokens(text);
  DateTime date;
  date.day = tokens.convert(tokens.nextToken());
  date.month = tokens.month(tokens.nextToken(), nls);
  date.year = tokens.year(tokens.nextYearToken());
  // The time zone, after the time, is not used.
  std::string time = tokens.rest;
  if (std::size_t blank = time.find(' '); blank != std::string::npos) time.resize(blank);
  date.hour = tokens.convert(takeUntilColon(time));
  // Without a colon the token is empty, which convert counts as a failure. '10:20' therefore fails
  // here, with '20' left over for the seconds.
  date.minute = tokens.convert(takeUntilColon(time));
  date.second = tokens.convert(time);
  return tokens.failed ? DateTime{} : date;
}

FormattedHeaderDate formatHeaderDate(std::string_view text, std::size_t dateWidth,
                                     std::size_t timeWidth, bool reformat, const Nls& nls) {
  DateTokens tokens(text);
  DateTime date;
  std::string dayToken = tokens.nextToken();
  date.day = tokens.convert(dayToken);
  if (dayToken.size() == 1) dayToken = "0" + dayToken;
  std::string dateText = dayToken + " ";

  const std::string monthToken = tokens.nextToken();
  dateText += monthToken + " ";
  if (reformat) date.month = tokens.month(monthToken, nls);

  const std::string yearToken = tokens.nextYearToken();
  dateText += yearToken + " ";
  date.year = tokens.year(yearToken);

  FormattedHeaderDate result;
  std::string timeText = trimBlanks(tokens.rest);
  if (std::size_t blank = timeText.find(' '); blank != std::string::npos) {
    result.zone = trimBlanks(std::string_view(timeText).substr(blank));
    timeText.resize(blank);
  }

  // Only the date's own tokens have been converted so far. A time that fails further down leaves
  // the date in the country's style: '12 Mar 97 xx' keeps just 'xx' raw.
  if (reformat && !tokens.failed) dateText = nls.formatDate(date.year, date.month, date.day);
  dateText = padRight(dateText, dateWidth);

  // Brings '9:05:33' to '09:05:33', so that hour and minute start at the fixed positions 0 and 3
  // read below.
  if (timeText.find(':') == 1) timeText = "0" + timeText;
  if (reformat) {
    std::uint16_t hour = tokens.convert(std::string_view(timeText).substr(0, 2));
    // substr throws when its start lies past the end, so a short time passes an empty token
    // instead, which fails and leaves the time raw.
    std::uint16_t minute =
        tokens.convert(timeText.size() > 3 ? std::string_view(timeText).substr(3, 2) : "");
    if (!tokens.failed) timeText = nls.formatTime(hour, minute);
  }
  timeText = padRight(timeText, timeWidth);
  // The text is at least timeWidth long after the padding, so this only cuts: '10:20:30' with
  // width 5 becomes '10:20'.
  timeText.resize(timeWidth);

  result.dateAndTime = dateText + timeText;
  return result;
}

}  // namespace tessaryn
