#pragma once
// Records held in one block of memory that is allocated without being
// written: a load reads the file's bytes straight into the room after the
// records (spareBytes), so that each page of a large file is first touched by
// the read that fills it, and nothing is copied or converted on the way.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "noticeboards/read_record.h"

namespace tessaryn {

class RecordBuffer {
 public:
  RecordBuffer() = default;
  // Room for `capacity` records, none held.
  explicit RecordBuffer(std::size_t capacity);
  explicit RecordBuffer(const std::vector<ReadRecord>& records);
  ~RecordBuffer();
  RecordBuffer(RecordBuffer&& other) noexcept;
  RecordBuffer& operator=(RecordBuffer&& other) noexcept;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ReadRecord* begin() { return records_; }
  ReadRecord* end() { return records_ + size_; }
  const ReadRecord* begin() const { return records_; }
  const ReadRecord* end() const { return records_ + size_; }
  ReadRecord& operator[](std::size_t i) { return records_[i]; }
  const ReadRecord& operator[](std::size_t i) const { return records_[i]; }
  const ReadRecord& back() const { return records_[size_ - 1]; }

  // The room past the records, as bytes, at least `bytes` of it (the block
  // grows when it has less). What a read puts there is taken in by grow().
  std::span<std::uint8_t> spareBytes(std::size_t bytes);
  // The next `count` records are the bytes written into the spare room.
  void grow(std::size_t count) { size_ += count; }

 private:
  void reserveBytes(std::size_t bytes);

  ReadRecord* records_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;  // in records
};

}  // namespace tessaryn
