#pragma once
// A directory search over entries listed beforehand, and the rule by which a
// search's attributes leave entries out; shared by every file system.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tessaryn::platform {

// Hands out `entries` in their order.
class ListedSearch final : public DirectorySearch {
 public:
  explicit ListedSearch(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}
  bool next(DirEntry& entry) override {
    if (position_ >= entries_.size()) return false;
    entry = entries_[position_++];
    return true;
  }

 private:
  std::vector<DirEntry> entries_;
  std::size_t position_ = 0;
};

// True when a search for `searchAttributes` leaves out an entry: the entry is
// hidden, system or a directory, and the search did not ask for that.
inline bool leftOutOfSearch(std::uint8_t entryAttributes, std::uint8_t searchAttributes) {
  constexpr std::uint8_t kSearchBits =
      attribute::kHidden | attribute::kSystem | attribute::kDirectory;
  return (entryAttributes & kSearchBits & ~searchAttributes) != 0;
}

}  // namespace tessaryn::platform
