#pragma once
// Reading the start of a file as a ReadAheadExtent says, through one open
// of it: the one way both a read-ahead's threads and a reader of its own
// read a message's header, so that what one reads the other reads too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tessaryn::platform {

// After the first read of a file gave `first` (at most extent.firstBytes):
// whether the extent wants more of it. `scanned` is left for readOn.
inline bool extentWantsMore(const ReadAheadExtent& extent, std::string_view first,
                            std::size_t& scanned) {
  scanned = 0;
  return first.size() >= extent.firstBytes && first.size() < extent.limit &&
         !extent.ends(first, scanned);
}

// Bytes in memory that may run short without ending the run: a read-ahead
// thread's, which gives the file back to the caller when they do (the
// program's handler for exhausted memory ends the run from any thread that
// meets it through new).
class FallibleBytes {
 public:
  FallibleBytes() = default;
  FallibleBytes(const FallibleBytes&) = delete;
  FallibleBytes& operator=(const FallibleBytes&) = delete;
  ~FallibleBytes() { std::free(data_); }

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }
  // False, with the bytes as they were, when the memory cannot be had.
  bool resize(std::size_t size) {
    if (size > capacity_) {
      void* grown = std::realloc(data_, size);
      if (!grown) return false;
      data_ = static_cast<std::uint8_t*>(grown);
      capacity_ = size;
    }
    size_ = size;
    return true;
  }
  // Frees the memory.
  void clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

// A string as readOn grows it; its memory comes through new.
struct StringBytes {
  std::string& text;
  std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(text.data()); }
  std::size_t size() const { return text.size(); }
  std::string_view view() const { return text; }
  bool resize(std::size_t size) {
    text.resize(size);
    return true;
  }
};

// Reads on into `bytes` (FallibleBytes or StringBytes), which holds the
// file's first read (extentWantsMore said there is more to read, and left
// `scanned`), in reads twice as large each time, until the extent's end is
// found, a read gives less than it asked (the end of the file), or
// extent.limit bytes are read. `read(room, count)` fills `room` from where
// the last read ended, as far as the file goes, and is false when the read
// failed: readOn is then false, as it is when the memory runs short.
template <typename Bytes, typename Read>
bool readOn(const ReadAheadExtent& extent, Bytes& bytes, std::size_t& scanned, Read read) {
  for (;;) {
    const std::size_t filled = bytes.size();
    if (!bytes.resize(std::min(std::max<std::size_t>(2 * filled, 1), extent.limit))) return false;
    const std::size_t wanted = bytes.size() - filled;
    std::size_t count = 0;
    const bool succeeded = read(std::span(bytes.data() + filled, wanted), count);
    static_cast<void>(bytes.resize(filled + (succeeded ? count : 0)));  // smaller: never fails
    if (!succeeded) return false;
    if (count < wanted || bytes.size() >= extent.limit || extent.ends(bytes.view(), scanned))
      return true;
  }
}

}  // namespace tessaryn::platform
