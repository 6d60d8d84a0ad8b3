#pragma once
// Read-status records and "NB.PM#" contents built by hand for the tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "noticeboards/read_record.h"
#include "noticeboards/read_status.h"

namespace tessaryn::testing {

// A record of the noticeboard with this name key, level and name length that
// holds `ids` from its first slot on.
inline ReadRecord readRecordOf(std::uint32_t key, std::uint8_t level, std::uint8_t nameLength,
                               std::initializer_list<std::uint32_t> ids) {
  ReadRecord r;
  r.nameKey = key;
  r.level = level;
  r.nameLength = nameLength;
  std::size_t i = 0;
  for (std::uint32_t id : ids) r.slots[i++] = id;
  return r;
}

// The bytes of a read-status file holding `records` in this order.
inline std::string readStatusBytes(const std::vector<ReadRecord>& records) {
  std::string bytes;
  for (const ReadRecord& r : records) {
    ReadRecordBytes encoded = encodeReadRecord(r);
    bytes.append(encoded.begin(), encoded.end());
  }
  return bytes;
}

// The first slot of every record in list order: the tests tell records apart by it.
inline std::vector<std::uint32_t> firstSlots(const ReadStatusList& list) {
  std::vector<std::uint32_t> slots;
  for (const ReadRecord& r : list.records()) slots.push_back(r.slots[0]);
  return slots;
}

}  // namespace tessaryn::testing
