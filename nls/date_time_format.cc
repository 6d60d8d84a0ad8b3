// Dates and times in the country's order, clock and separators.

#include "nls/nls.h"

namespace tessaryn {

namespace {

std::string cutToTwo(std::string text) {
  if (text.size() > 2) text.resize(2);
  return text;
}

}  // namespace

std::string Nls::twoDigits(std::uint16_t number) {
  std::string digits = std::to_string(number);
  if (number < 10) digits.insert(digits.begin(), '0');
  return digits;
}

std::string Nls::formatDate(int year, int month, int day) const {
  const std::string d = cutToTwo(twoDigits(static_cast<std::uint16_t>(day)));
  const std::string m = cutToTwo(twoDigits(static_cast<std::uint16_t>(month)));
  const std::string y = twoDigits(static_cast<std::uint16_t>(((year % 100) + 100) % 100));
  const std::string s = dateSeparator();
  switch (dateOrder()) {
    case 0: return m + s + d + s + y;
    case 1: return d + s + m + s + y;
    case 2: return y + s + m + s + d;
    default: return "";
  }
}

std::string Nls::formatTime(int hour, int minute) const {
  const std::string m = cutToTwo(twoDigits(static_cast<std::uint16_t>(minute)));
  const std::string s = timeSeparator();
  if (clock24()) return twoDigits(static_cast<std::uint16_t>(hour)) + s + m;
  // The 12-hour clock as people read it: the hour after midnight is 12 am,
  // the hour after noon 12 pm.
  const bool afternoon = hour >= 12;
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  return twoDigits(static_cast<std::uint16_t>(shown)) + s + m + (afternoon ? " pm" : " am");
}

}  // namespace tessaryn
