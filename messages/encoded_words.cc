/*
 * Decodes header values in one pass from left to right. decodeHeaderText cuts out each encoded
 * word, undoes its encoding with decodeQuotedPrintable or decodeBase64 and hands the bytes to the
 * caller's translation; the text between words goes through rawUtf8Text to choose between
 * translation and plain copying. Both kinds of text end in appendCut, which keeps the result
 * within the limit.
 */
#include "messages/encoded_words.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "dos/code_pages.h"

namespace tessaryn {

namespace {

// One past the largest digit, so the pad can be told from a digit, while the masks in decodeBase64
// turn it into zero bits.
constexpr int kBase64Pad = 64;

std::optional<int> hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The value of a base64 character: 0-63 for the alphabet, 64 for the pad
// "=", 0 for the blank that fills a short last group; nullopt otherwise.
std::optional<int> base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return kBase64Pad;
  if (c == ' ') return 0;
  return std::nullopt;
}

char upperAsciiLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void appendCut(std::string& result, std::string_view text) {
  // The size check comes first because the unsigned subtraction would wrap if the result were ever
  // longer than the limit.
  if (result.size() < kMaxHeaderText) result.append(text.substr(0, kMaxHeaderText - result.size()));
}

}  // namespace

std::string decodeQuotedPrintable(std::string_view text, bool underscoreIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_' && underscoreIsBlank) {
      out += ' ';
    } else if (c != '=') {
      out += c;
    } else if (i + 1 == text.size()) {
      // A "=" at the very end is a soft line break: nothing.
    } else if (i + 2 < text.size() && hexDigitValue(text[i + 1]) && hexDigitValue(text[i + 2])) {
      // "=C8" gives 12 * 16 + 8 = 200. The cast keeps the byte when char is signed.
      out += static_cast<char>(*hexDigitValue(text[i + 1]) * 16 + *hexDigitValue(text[i + 2]));
      // Skips the two digits; the loop's own step passes the "=".
      i += 2;
    } else {
      out += '=';
    }
  }
  return out;
}

Base64Decoding decodeBase64(std::string_view text) {
  std::string padded(text);
  while (!padded.empty() && padded.back() == ' ') padded.pop_back();
  while (padded.size() % 4 != 0) padded += ' ';

  // Each group writes its three bytes at its own place and the length grows
  // by the group's count, so only a short last group shortens the result.
  std::string buffer;
  // Counts the bytes to keep, apart from the buffer, which grows by three for each valid group.
  std::size_t length = 0;
  Base64Decoding result;
  for (std::size_t group = 0; group < padded.size(); group += 4) {
    int value[4];
    bool valid = true;
    for (int k = 0; k < 4; ++k) {
      std::optional<int> v = base64Value(padded[group + k]);
      if (!v) valid = false;
      value[k] = v.value_or(0);
    }
    // Leaves before anything of this group is written, so the result holds just the groups before
    // it.
    if (!valid || value[0] == kBase64Pad) {
      result.valid = false;
      break;
    }
    // Four 6-bit values make three bytes: "SGVs" is 18, 6, 21, 44 and gives 72, 101, 108, which is
    // "Hel".
    buffer += static_cast<char>(static_cast<std::uint8_t>(value[0] * 4 + (value[1] & 48) / 16));
    buffer +=
        static_cast<char>(static_cast<std::uint8_t>((value[1] & 15) * 16 + (value[2] & 60) / 4));
    buffer += static_cast<char>(static_cast<std::uint8_t>((value[2] & 3) * 64 + (value[3] & 63)));
    // Only "=" shortens a group. A filling blank counts as a digit, so "SGk" yields three bytes,
    // the last one zero.
    length += padded[group + 2] == '=' ? 1 : padded[group + 3] == '=' ? 2 : 3;
  }
  result.bytes = buffer.substr(0, length);
  return result;
}

std::optional<std::u32string> rawUtf8Text(std::string_view bytes) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
  // Also the way out for empty input, since all_of holds for an empty range.
  if (ascii) return std::nullopt;
  std::u32string text;
  text.reserve(bytes.size());
  for (std::size_t position = 0; position < bytes.size();) {
    const std::optional<char32_t> c = dos::nextUtf8(bytes, position);
    // One malformed sequence rejects the whole stretch, so the caller never gets half of it as
    // Unicode.
    if (!c) return std::nullopt;
    text += *c;
  }
  return text;
}

std::string decodeHeaderText(std::string_view value, const CharsetNameCase& upperCase,
                             const WordTranslation& translate,
                             const RawUtf8Translation& translateRawUtf8) {
  std::string result;
  auto appendText = [&](std::string_view text) {
    if (result.size() >= kMaxHeaderText || text.empty()) return;
    if (std::optional<std::u32string> unicode = rawUtf8Text(text))
      appendCut(result, translateRawUtf8(*unicode));
    else
      appendCut(result, text);
  };
  std::string_view rest = value;
  // Once set it stays set, since any later stretch before a word follows an earlier word.
  bool afterWord = false;
  while (!rest.empty() && result.size() < kMaxHeaderText) {
    const std::size_t start = rest.find("=?");
    if (start == std::string_view::npos) break;

    // "=?" charset "?" encoding "?" text "?="
    const std::size_t charsetEnd = rest.find('?', start + 2);
    if (charsetEnd == std::string_view::npos) break;
    const std::size_t encodingEnd = rest.find('?', charsetEnd + 1);
    if (encodingEnd == std::string_view::npos) break;
    // The search starts behind the "?" that ends the encoding, so that "?" cannot also open the
    // "?=". Hence "=?X?Q?=" is no word.
    const std::size_t textEnd = rest.find("?=", encodingEnd + 1);
    if (textEnd == std::string_view::npos) break;

    const std::string_view before = rest.substr(0, start);
    // Blanks before the first word are kept; between two words they are dropped only if nothing
    // else stands there.
    if (!afterWord || before.find_first_not_of(" \t") != std::string_view::npos) appendText(before);
    const std::string charset =
        upperCase(rest.substr(start + 2, charsetEnd - start - 2)).substr(0, kMaxCharsetName);
    // Only the first character of the field counts. An empty field yields the "?" itself, which is
    // neither Q nor B.
    const char encoding = upperAsciiLetter(rest[charsetEnd + 1]);
    const std::string_view encoded = rest.substr(encodingEnd + 1, textEnd - encodingEnd - 1);
    std::string decoded;
    if (encoding == 'Q') {
      decoded = decodeQuotedPrintable(encoded, true);
    } else if (encoding == 'B') {
      decoded = decodeBase64(encoded).bytes;  // what came before a bad group counts
    } else {
      decoded = encoded;
    }
    appendCut(result, translate(charset, decoded));
    afterWord = true;
    rest.remove_prefix(textEnd + 2);
  }
  // What is left after the last complete word, including a word that was begun but not finished.
  appendText(rest);
  return result;
}

}  // namespace tessaryn
