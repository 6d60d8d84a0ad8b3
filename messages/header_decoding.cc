#include "messages/header_decoding.h"

namespace tessaryn {

namespace {
constexpr std::size_t kMaxDecoded = 255;
}  // namespace

std::string HeaderDecoding::decodeHeaderText(std::string_view value) {
  // Encoded words are not decoded yet: the value is shown as it stands.
  return std::string(value.substr(0, kMaxDecoded));
}

}  // namespace tessaryn
