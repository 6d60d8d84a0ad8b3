/*
 * Converts text between a named character set and UTF-32 with iconv, going through big-endian
 * UTF-32 bytes in both directions. A name is checked for plain spelling before iconv sees it, and
 * each direction opens its converter on first use. The public calls reset the converter, then
 * alternate between a run that goes as far as iconv can and a substitute for what stopped it. A
 * set that is rejected or cannot be opened gives no result instead of a partial one.
 */
#include "platform/host_text_conversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace tessaryn::platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Byte order written out, so the host's own order plays no part.
constexpr const char* kUnicode = "UTF-32BE";

// A slash, a comma or a space fails here, so a name cannot carry conversion options or a path:
// "UTF-8//TRANSLIT" stops at its first slash.
bool plainCharsetName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    const bool letterOrDigit =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && std::string_view("-_.:+()").find(c) == std::string_view::npos)
      return false;
  }
  return true;
}

// One direction of iconv conversion, opened when first used, closed when it goes.
class Conversion {
 public:
  Conversion(std::string to, std::string from) : to_(std::move(to)), from_(std::move(from)) {}
  ~Conversion() {
    // Test opened_ first: valid() on its own would open a converter just to close it.
    if (opened_ && valid()) iconv_close(handle_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // The open is tried once and a failure is remembered in handle_. Call this before reset() or
  // convert(), which use the handle without opening it.
  bool valid() {
    if (!opened_) {
      handle_ = iconv_open(to_.c_str(), from_.c_str());
      opened_ = true;
    }
    return handle_ != reinterpret_cast<iconv_t>(-1);
  }

  // Back to the initial state, for a conversion of a new text.
  void reset() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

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
      // A full buffer is no failure. 100 ASCII bytes become 400 bytes of UTF-32: the first round
      // stores 256 and reports E2BIG, the second the other 144.
      const std::size_t result = iconv(handle_, &source, &sourceLeft, &target, &targetLeft);
      output.append(buffer, static_cast<std::size_t>(target - buffer));
      if (result != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      error = errno;
      break;
    }
    // Whatever a stateful set still holds (ISO-2022-JP returning to ASCII).
    if (error == 0) {
      // Skipped after an error, because the caller resumes the same text and needs the shift state
      // kept.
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
  std::string to_;
  std::string from_;
  bool opened_ = false;
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
};

std::u32string fromUtf32(std::string_view bytes) {
  std::u32string text;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    const auto byte = [&](std::size_t k) {
      // Through uint8_t first, since a signed char such as 0xAC would spread its sign into the
      // higher bytes.
      return static_cast<char32_t>(static_cast<std::uint8_t>(bytes[i + k]));
    };
    text += static_cast<char32_t>(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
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

struct CharsetText::Conversions {
  explicit Conversions(std::string_view charset)
      : toUnicode(kUnicode, std::string(charset)), fromUnicode(std::string(charset), kUnicode) {}
  Conversion toUnicode;
  Conversion fromUnicode;
};

CharsetText::CharsetText(std::string_view charset) {
  if (plainCharsetName(charset)) conversions_ = std::make_unique<Conversions>(charset);
}
// Defaulted here, where Conversions is a complete type and can be destroyed.
CharsetText::~CharsetText() = default;
CharsetText::CharsetText(CharsetText&&) noexcept = default;
CharsetText& CharsetText::operator=(CharsetText&&) noexcept = default;

bool CharsetText::known() const {
  return conversions_ && conversions_->toUnicode.valid() && conversions_->fromUnicode.valid();
}

std::optional<std::u32string> CharsetText::toUnicode(std::string_view bytes) const {
  if (!conversions_ || !conversions_->toUnicode.valid()) return std::nullopt;
  Conversion& conversion = conversions_->toUnicode;
  conversion.reset();
  std::string unicode;
  std::size_t in = 0;
  // For UTF-8 "ab\xE2\x82" the first run takes "ab" and stops at 2. Each of the two remaining
  // bytes then fails alone and gives one U+FFFD. The state is not reset between runs, so a shifted
  // set stays shifted.
  while (in < bytes.size()) {
    if (conversion.convert(bytes, in, unicode) == 0) break;
    // An invalid or incomplete sequence: one replacement for its first byte.
    appendUtf32(unicode, kReplacementCharacter);
    ++in;
  }
  return fromUtf32(unicode);
}

std::optional<std::string> CharsetText::fromUnicode(std::u32string_view text,
                                                    const LackingCharacter& lacking) const {
  if (!conversions_ || !conversions_->fromUnicode.valid()) return std::nullopt;
  Conversion& conversion = conversions_->fromUnicode;
  conversion.reset();
  const std::string input = toUtf32(text);
  std::string out;
  std::size_t in = 0;
  while (in < input.size()) {
    if (conversion.convert(input, in, out) == 0) break;
    // A character the set lacks (or no character at all): skip all four bytes.
    const std::size_t character = in / 4;
    lacking(text[character], out);
    in = (character + 1) * 4;
  }
  return out;
}

bool charsetKnown(std::string_view charset) { return CharsetText(charset).known(); }

// The free functions build a converter for a single call; for many texts in one set, keep a
// CharsetText.
std::optional<std::u32string> toUnicode(std::string_view charset, std::string_view bytes) {
  return CharsetText(charset).toUnicode(bytes);
}

std::optional<std::string> fromUnicode(std::string_view charset, std::u32string_view text,
                                       char replacement) {
  return CharsetText(charset).fromUnicode(
      text, [replacement](char32_t, std::string& out) { out += replacement; });
}

}  // namespace tessaryn::platform
