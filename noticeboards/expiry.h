#pragma once
// Expiry of noticeboard messages: by the message's own "Expiry-Date:" and by
// the age limit in days of its noticeboard (EXPIRY in "nb.id"). In the
// expiry mode the expired messages are counted; with -e elsewhere they are
// left out of the count: the two are exact complements.

#include <cstdint>
#include <optional>

namespace tessaryn {

// The age in calendar days of a file last written at `fileTime`, at `now`
// (both DOS packed date-times): the days between the two dates, less one
// when the dates differ and the file's time of day is later than now's. A
// file dated in the future has age 0 or less; a file date DOS cannot hold
// (month or day 0, month above 12) gives 0.
std::int32_t messageAge(std::uint32_t nowPacked, std::uint32_t fileTime);

struct ExpiryFacts {
  std::int32_t todayDayNumber = 0;
  std::uint32_t nowPacked = 0;
  std::int32_t expiryDay = 0;          // of the message's header; 0 for none
  std::uint32_t fileTime = 0;          // the message file's last write
  std::int16_t noticeboardExpiry = 0;  // days, 0 for no age limit
};

struct ExpiryDecision {
  bool expired = false;
  std::optional<std::int32_t> age;  // when the age was looked at
};

// Expired by the header when its day has passed (an expiry day of today has
// not); otherwise, with an age limit above 0, when the message is older.
ExpiryDecision decideExpiry(const ExpiryFacts& facts);

// Whether the scan counts the message: the expired ones in the expiry mode,
// the others with -e.
inline bool countedByExpiryCheck(const ExpiryDecision& decision, bool expiryMode) {
  return expiryMode ? decision.expired : !decision.expired;
}

}  // namespace tessaryn
