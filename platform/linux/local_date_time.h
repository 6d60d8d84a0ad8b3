#pragma once
// Host clock readings as the local date and time DOS reports.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/system.h"

namespace tessaryn::platform {

// The local date and time of `seconds` since the epoch, hundredths 0;
// nullopt when the host cannot convert it.
std::optional<dos::LocalDateTime> localDateTimeOf(std::time_t seconds);

// The same conversion for many times, as a directory listing makes one a
// file: the C library's conversion takes its time-zone lock and rules every
// time, so the offset from UTC is asked once per UTC day instead. A day whose
// first and last second have one offset has it throughout (no zone changes
// its offset twice within a day); a day with a change in it, or a zone whose
// conversion is more than an offset (leap seconds), is left to the library.
// Threads that list directories at once share one.
class LocalTimes {
 public:
  std::optional<dos::LocalDateTime> of(std::time_t seconds);

 private:
  std::optional<long> offsetThroughout(std::int64_t day);

  std::atomic<bool> usable_{true};
  std::mutex mutex_;
  std::unordered_map<std::int64_t, std::optional<long>> offsets_;
};

}  // namespace tessaryn::platform
