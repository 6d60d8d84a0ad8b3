/*
 * Decides whether a message has expired, first by the expiry day of its header and only then by
 * its age against the noticeboard's limit. Ages come from DOS packed date-times, whose dates are
 * turned into day numbers, with 0 marking an invalid date.
 */
#include "noticeboards/expiry.h"

#include "messages/day_number.h"

namespace tessaryn {

namespace {

constexpr std::uint16_t kDosEpochYear = 1980;

std::uint16_t dateWord(std::uint32_t packed) { return static_cast<std::uint16_t>(packed >> 16); }
std::uint16_t timeWord(std::uint32_t packed) { return static_cast<std::uint16_t>(packed); }

// The day number of a packed date word; 0 for one DOS cannot hold.
std::int32_t dayNumberOfDateWord(std::uint16_t date) {
  const std::uint16_t year = kDosEpochYear + (date >> 9);
  const std::uint16_t month = date >> 5 & 0x0F;
  const std::uint16_t day = date & 0x1F;
  // The month is checked first, so daysInMonth gets only 1 to 12.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(month, year)) return 0;
  return dayNumber(year, month, day);
}

}  // namespace

std::int32_t messageAge(std::uint32_t nowPacked, std::uint32_t fileTime) {
  const std::int32_t today = dayNumberOfDateWord(dateWord(nowPacked));
  const std::int32_t written = dayNumberOfDateWord(dateWord(fileTime));
  if (today == 0 || written == 0) return 0;
  std::int32_t age = today - written;
  // Written 2 January 13:00, seen 1 February 12:00: 30 days less one gives 29.
  if (today != written && timeWord(fileTime) > timeWord(nowPacked)) --age;
  return age;
}

ExpiryDecision decideExpiry(const ExpiryFacts& facts) {
  ExpiryDecision decision;
  if (facts.expiryDay != 0 && facts.todayDayNumber > facts.expiryDay) {
    decision.expired = true;
  } else if (facts.noticeboardExpiry > 0) {
    decision.age = messageAge(facts.nowPacked, facts.fileTime);
    // Strictly greater: with a limit of 30, age 30 stays and 31 expires.
    decision.expired = *decision.age > facts.noticeboardExpiry;
  }
  return decision;
}

}  // namespace tessaryn
