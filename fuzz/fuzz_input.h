#pragma once
// The bytes of one fuzz input, taken apart front to back: a harness draws its
// choices (which file, which mode, how many) and its texts from them. Past
// the end every number is 0 and every text empty, so any input is usable.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessaryn::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data, size) {}

  bool empty() const { return data_.empty(); }

  std::uint8_t byte() {
    if (data_.empty()) return 0;
    std::uint8_t value = data_.front();
    data_ = data_.subspan(1);
    return value;
  }
  // Little-endian, as the stored files hold their numbers.
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  std::uint32_t dword() { return word() | static_cast<std::uint32_t>(word()) << 16; }

  // The text up to the next `separator` (which is dropped) or the end.
  std::string text(char separator) {
    std::string_view all(reinterpret_cast<const char*>(data_.data()), data_.size());
    std::size_t end = all.find(separator);
    std::string piece(all.substr(0, end));
    data_ = data_.subspan(end == std::string_view::npos ? data_.size() : end + 1);
    return piece;
  }
  // Everything not taken yet.
  std::string rest() {
    std::string all(reinterpret_cast<const char*>(data_.data()), data_.size());
    data_ = {};
    return all;
  }
  std::span<const std::uint8_t> bytes(std::size_t count) {
    if (count > data_.size()) count = data_.size();
    auto taken = data_.first(count);
    data_ = data_.subspan(count);
    return taken;
  }

 private:
  std::span<const std::uint8_t> data_;
};

}  // namespace tessaryn::fuzz
