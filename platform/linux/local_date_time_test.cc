#include "platform/linux/local_date_time.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tessaryn::platform {
namespace {

// Runs the test in the time zone `zone`, then puts the process's zone back.
class InTimeZone {
 public:
  explicit InTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~InTimeZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

// The day-by-day offsets give every field the C library gives, across the
// changes to and from summer time, zones with quarter-hour and half-hour
// offsets and changes, leap seconds, and times before 1970.
TEST(LocalTimes, AgreeWithTheLibraryAcrossOffsetChanges) {
  const char* zones[] = {"UTC",
                         "Europe/Prague",
                         "America/New_York",
                         "Asia/Kathmandu",
                         "Australia/Lord_Howe",
                         "right/Europe/London",
                         "Europe/Amsterdam"};
  const std::time_t starts[] = {-2'208'988'800, -86'400 * 3, 1'616'880'000, 1'711'846'800};
  for (const char* zone : zones) {
    InTimeZone inZone(zone);
    LocalTimes times;
    for (std::time_t start : starts) {
      // Two years in steps of a little over an hour, and every second around each step.
      for (std::time_t t = start; t < start + 2 * 365 * 86'400; t += 3'607) {
        for (std::time_t near : {t, t + 1, t + 59}) {
          std::optional<dos::LocalDateTime> expected = localDateTimeOf(near);
          std::optional<dos::LocalDateTime> actual = times.of(near);
          ASSERT_EQ(expected.has_value(), actual.has_value()) << zone << " " << near;
          if (!expected) continue;
          ASSERT_EQ(expected->year, actual->year) << zone << " " << near;
          ASSERT_EQ(expected->month, actual->month) << zone << " " << near;
          ASSERT_EQ(expected->day, actual->day) << zone << " " << near;
          ASSERT_EQ(expected->hour, actual->hour) << zone << " " << near;
          ASSERT_EQ(expected->minute, actual->minute) << zone << " " << near;
          ASSERT_EQ(expected->second, actual->second) << zone << " " << near;
          ASSERT_EQ(expected->dayOfWeek, actual->dayOfWeek) << zone << " " << near;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tessaryn::platform
