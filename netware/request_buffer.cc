#include "netware/request_buffer.h"

namespace tessaryn {

void RequestBuffer::start(std::uint8_t subfunction) {
  bytes.fill(0);
  cursor = platform::netware::kRequestSubfunctionAt;
  refused = false;
  putByte(subfunction);
}

void RequestBuffer::putByte(std::uint8_t value) {
  if (cursor >= kSize) {
    refused = true;
    return;
  }
  bytes[cursor++] = value;
}

void RequestBuffer::putWord(std::uint16_t value) {
  putByte(static_cast<std::uint8_t>(value >> 8));
  putByte(static_cast<std::uint8_t>(value & 0xFF));
}

void RequestBuffer::putConnection(std::uint16_t connection) {
  putByte(static_cast<std::uint8_t>(connection & 0xFF));
  putByte(static_cast<std::uint8_t>(connection >> 8));
  putByte(0);
  putByte(0);
}

void RequestBuffer::putName(std::string_view name) {
  // No bindery object or property has a longer name, so such a request
  // could only be answered "no such object"; it is not sent at all.
  if (name.size() > kMaxNameLength) {
    refused = true;
    return;
  }
  putByte(static_cast<std::uint8_t>(name.size()));
  for (char c : name) putByte(static_cast<std::uint8_t>(c));
}

std::span<const std::uint8_t> RequestBuffer::finish() {
  const std::size_t length = cursor - platform::netware::kRequestSubfunctionAt;
  bytes[0] = static_cast<std::uint8_t>(length & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(length >> 8);
  return std::span<const std::uint8_t>(bytes.data(), cursor);
}

}  // namespace tessaryn
