#include "platform/iconv_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace tessaryn::platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Byte order written out, so the host's own order plays no part.
constexpr const char* kUnicode = "UTF-32BE";

bool plainCharsetName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && std::string_view("-_.:+()").find(c) == std::string_view::npos) return false;
  }
  return true;
}

// One iconv conversion, closed when it goes.
class Conversion {
 public:
  Conversion(std::string_view to, std::string_view from)
      : handle_(iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
  ~Conversion() {
    if (valid()) iconv_close(handle_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `input` as it can into `output`, from `in` on; `in`
  // ends behind what was taken. Returns the error that stopped it, 0 when
  // all was taken.
  int convert(std::string_view input, std::size_t& in, std::string& output) {
    char* source = const_cast<char*>(input.data()) + in;
    std::size_t sourceLeft = input.size() - in;
    int error = 0;
    while (sourceLeft > 0) {
      char buffer[256];
      char* target = buffer;
      std::size_t targetLeft = sizeof buffer;
      const std::size_t result = iconv(handle_, &source, &sourceLeft, &target, &targetLeft);
      output.append(buffer, static_cast<std::size_t>(target - buffer));
      if (result != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      error = errno;
      break;
    }
    // Whatever a stateful set still holds (ISO-2022-JP returning to ASCII).
    if (error == 0) {
      char buffer[64];
      char* target = buffer;
      std::size_t targetLeft = sizeof buffer;
      iconv(handle_, nullptr, nullptr, &target, &targetLeft);
      output.append(buffer, static_cast<std::size_t>(target - buffer));
    }
    in = input.size() - sourceLeft;
    return error;
  }

 private:
  iconv_t handle_;
};

std::u32string fromUtf32(std::string_view bytes) {
  std::u32string text;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    const auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<std::uint8_t>(bytes[i + k])); };
    text += byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
  }
  return text;
}

std::string toUtf32(std::u32string_view text) {
  std::string bytes;
  for (char32_t c : text) {
    bytes += static_cast<char>(c >> 24);
    bytes += static_cast<char>((c >> 16) & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

void appendUtf32(std::string& out, char32_t c) { out += toUtf32(std::u32string_view(&c, 1)); }

}  // namespace

bool charsetKnown(std::string_view charset) {
  return plainCharsetName(charset) && Conversion(kUnicode, charset).valid() &&
         Conversion(charset, kUnicode).valid();
}

std::optional<std::u32string> toUnicode(std::string_view charset, std::string_view bytes) {
  if (!plainCharsetName(charset)) return std::nullopt;
  Conversion conversion(kUnicode, charset);
  if (!conversion.valid()) return std::nullopt;
  std::string unicode;
  std::size_t in = 0;
  while (in < bytes.size()) {
    if (conversion.convert(bytes, in, unicode) == 0) break;
    // An invalid or incomplete sequence: one replacement for its first byte.
    appendUtf32(unicode, kReplacementCharacter);
    ++in;
  }
  return fromUtf32(unicode);
}

std::optional<std::string> fromUnicode(std::string_view charset, std::u32string_view text,
                                       char replacement) {
  if (!plainCharsetName(charset)) return std::nullopt;
  Conversion conversion(charset, kUnicode);
  if (!conversion.valid()) return std::nullopt;
  const std::string input = toUtf32(text);
  std::string out;
  std::size_t in = 0;
  while (in < input.size()) {
    if (conversion.convert(input, in, out) == 0) break;
    // A character the set lacks (or no character at all): skip all four bytes.
    out += replacement;
    in = (in / 4 + 1) * 4;
  }
  return out;
}

}  // namespace tessaryn::platform
