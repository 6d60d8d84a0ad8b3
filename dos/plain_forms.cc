#include "dos/plain_forms.h"

#include <array>
#include <optional>

#include "dos/base_letters.h"
#include "dos/code_pages.h"

namespace tessaryn::dos {

namespace {

// U+00A0 to U+00BF, one entry each.
constexpr std::array<std::string_view, 32> kLatin1Signs = {
    " ",  "!",   "c", "L",  "$",   "Y",   "|",   "S",
    "\"", "(c)", "a", "<<", "-",   "-",   "(R)", "-",  // A0
    "o",  "+-",  "2", "3",  "'",   "u",   "P",   ".",
    ",",  "1",   "o", ">>", "1/4", "1/2", "3/4", "?",  // B0
};

// Each ASCII character once, for a plain form of one letter.
constexpr auto kAscii = [] {
  std::array<char, 128> ascii{};
  for (std::size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char>(i);
  return ascii;
}();

// A Latin letter with accents (U+00C0 to U+017F): the ASCII letter its
// decomposition comes down to; empty when it does not come to ASCII.
std::string_view withoutAccents(char32_t c) {
  for (char32_t base = baseLetter(c); base != c; base = baseLetter(c)) c = base;
  return c < 0x80 ? std::string_view(&kAscii[c], 1) : std::string_view{};
}

// U+0410 to U+044F: А to я.
constexpr std::array<std::string_view, 32> kCyrillicCapitals = {
    "A", "B", "V", "G", "D", "E",  "Zh", "Z",  "I",  "J",    "K",  "L", "M", "N", "O",  "P",
    "R", "S", "T", "U", "F", "Kh", "C",  "Ch", "Sh", "Shch", "\"", "Y", "'", "E", "Yu", "Ya"};
constexpr std::array<std::string_view, 32> kCyrillicSmall = {
    "a", "b", "v", "g", "d", "e",  "zh", "z",  "i",  "j",    "k",  "l", "m", "n", "o",  "p",
    "r", "s", "t", "u", "f", "kh", "c",  "ch", "sh", "shch", "\"", "y", "'", "e", "yu", "ya"};
// U+0400 to U+040F and U+0450 to U+045F: Ѐ Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ѝ Ў Џ.
constexpr std::array<std::string_view, 16> kCyrillicOtherCapitals = {
    "E", "Yo", "Dj", "G", "Ye", "Dz", "I", "Yi", "J", "Lj", "Nj", "C", "K", "I", "U", "Dz"};
constexpr std::array<std::string_view, 16> kCyrillicOtherSmall = {
    "e", "yo", "dj", "g", "ye", "dz", "i", "yi", "j", "lj", "nj", "c", "k", "i", "u", "dz"};

// U+0391 to U+03A9 and U+03B1 to U+03C9 (the final sigma at U+03C2).
constexpr std::array<std::string_view, 25> kGreekCapitals = {
    "A", "B", "G", "D", "E", "Z", "I", "Th", "I", "K",  "L",  "M", "N",
    "X", "O", "P", "R", "",  "S", "T", "Y",  "F", "Ch", "Ps", "O"};
constexpr std::array<std::string_view, 25> kGreekSmall = {
    "a", "b", "g", "d", "e", "z", "i", "th", "i", "k",  "l",  "m", "n",
    "x", "o", "p", "r", "s", "s", "t", "y",  "f", "ch", "ps", "o"};

std::optional<std::string_view> ownPlainForm(char32_t c) {
  switch (c) {
    // Latin letters no decomposition takes to ASCII.
    case 0x00C6: return "AE";
    case 0x00D0: return "D";
    case 0x00D7: return "x";
    case 0x00D8: return "O";
    case 0x00DE: return "TH";
    case 0x00DF: return "ss";
    case 0x00E6: return "ae";
    case 0x00F0: return "d";
    case 0x00F7: return "/";
    case 0x00F8: return "o";
    case 0x00FE: return "th";
    case 0x0110: return "D";
    case 0x0111: return "d";
    case 0x0126: return "H";
    case 0x0127: return "h";
    case 0x0131: return "i";
    case 0x0138: return "k";
    case 0x013F: return "L";
    case 0x0140: return "l";
    case 0x0141: return "L";
    case 0x0142: return "l";
    case 0x014A: return "N";
    case 0x014B: return "n";
    case 0x0166: return "T";
    case 0x0167: return "t";
    case 0x017F: return "s";
    case 0x0132: return "IJ";
    case 0x0133: return "ij";
    case 0x0149: return "n";
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x0192: return "f";
    case 0x02C6: return "^";
    case 0x02C7:
    case 0x02D8:
    case 0x02D9:
    case 0x02DB: return "";
    case 0x02DA: return "o";
    case 0x02DC: return "~";
    case 0x02DD: return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015: return "-";
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032: return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033: return "\"";
    case 0x2022:
    case 0x2219: return "*";
    case 0x2026: return "...";
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x20A7: return "Pts";
    case 0x20AC: return "EUR";
    case 0x2116: return "No";
    case 0x2122: return "TM";
    case 0x2190: return "<-";
    case 0x2192: return "->";
    case 0x221E: return "oo";
    case 0x2248: return "~";
    case 0x2260: return "!=";
    case 0x2261: return "=";
    case 0x2264: return "<=";
    case 0x2265: return ">=";
    default: return std::nullopt;
  }
}

}  // namespace

std::string_view plainForm(char32_t c) {
  if (c < 0x80) return {};
  if (c >= 0xA0 && c <= 0xBF) return kLatin1Signs[c - 0xA0];
  if (auto own = ownPlainForm(c)) return *own;
  if (c >= 0xC0 && c <= 0x17F) return withoutAccents(c);
  if (c >= 0x400 && c <= 0x40F) return kCyrillicOtherCapitals[c - 0x400];
  if (c >= 0x410 && c <= 0x42F) return kCyrillicCapitals[c - 0x410];
  if (c >= 0x430 && c <= 0x44F) return kCyrillicSmall[c - 0x430];
  if (c >= 0x450 && c <= 0x45F) return kCyrillicOtherSmall[c - 0x450];
  if (c >= 0x391 && c <= 0x3A9) return kGreekCapitals[c - 0x391];
  if (c >= 0x3B1 && c <= 0x3C9) return kGreekSmall[c - 0x3B1];
  // Box drawing: horizontal lines, vertical lines, every other piece a corner.
  if (c == 0x2500 || c == 0x2501 || c == 0x2550) return "-";
  if (c == 0x2502 || c == 0x2503 || c == 0x2551) return "|";
  if (c >= 0x2504 && c <= 0x257F) return "+";
  if (c >= 0x2580 && c <= 0x259F) return "#";
  if (c == 0x25A0) return "#";
  return {};
}

std::string encodeWithPlainForms(std::string_view utf8, std::uint16_t codePage, char substitute) {
  return encodeWithPlainForms(decodeUtf8(utf8), codePage, substitute);
}

std::string encodeWithPlainForms(std::u32string_view text, std::uint16_t codePage,
                                 char substitute) {
  return encodeCharacters(text, codePage, [substitute](char32_t c, std::string& out) {
    const std::string_view plain = plainForm(c);
    if (!plain.empty())
      out += plain;
    else if (c < 0x300 || c > 0x36F)  // a combining accent alone is dropped
      out += substitute;
  });
}

}  // namespace tessaryn::dos
