#include "noticeboards/record_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace tessaryn {

namespace {

// Records of the first block when no room was asked for.
constexpr std::size_t kFirstRecords = 512;

ReadRecord* allocate(std::size_t records) {
  // Records are implicit-lifetime types: the block holds them as soon as
  // their bytes are written, and operator new leaves it unwritten.
  return static_cast<ReadRecord*>(::operator new(records * sizeof(ReadRecord)));
}

}  // namespace

RecordBuffer::RecordBuffer(std::size_t capacity)
    : records_(capacity ? allocate(capacity) : nullptr), capacity_(capacity) {}

RecordBuffer::RecordBuffer(const std::vector<ReadRecord>& records) : RecordBuffer(records.size()) {
  if (!records.empty()) std::memcpy(records_, records.data(), records.size() * sizeof(ReadRecord));
  size_ = records.size();
}

RecordBuffer::~RecordBuffer() { ::operator delete(records_); }

RecordBuffer::RecordBuffer(RecordBuffer&& other) noexcept
    : records_(std::exchange(other.records_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

RecordBuffer& RecordBuffer::operator=(RecordBuffer&& other) noexcept {
  if (this != &other) {
    ::operator delete(records_);
    records_ = std::exchange(other.records_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

std::span<std::uint8_t> RecordBuffer::spareBytes(std::size_t bytes) {
  reserveBytes(size_ * sizeof(ReadRecord) + bytes);
  auto* all = reinterpret_cast<std::uint8_t*>(records_);
  return {all + size_ * sizeof(ReadRecord), (capacity_ - size_) * sizeof(ReadRecord)};
}

void RecordBuffer::reserveBytes(std::size_t bytes) {
  if (bytes <= capacity_ * sizeof(ReadRecord)) return;
  const std::size_t wanted = (bytes + sizeof(ReadRecord) - 1) / sizeof(ReadRecord);
  const std::size_t capacity = std::max({wanted, 2 * capacity_, kFirstRecords});
  ReadRecord* grown = allocate(capacity);
  // The spare room too: it may hold the bytes of a record begun.
  if (records_) std::memcpy(grown, records_, capacity_ * sizeof(ReadRecord));
  ::operator delete(records_);
  records_ = grown;
  capacity_ = capacity;
}

}  // namespace tessaryn
