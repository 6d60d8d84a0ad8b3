// CharsetText on Windows: the MIME and locale charset names as Windows code
// page numbers, converted by MultiByteToWideChar and WideCharToMultiByte.

#include <windows.h>

#include <cstdint>

#include "dos/dos_path.h"
#include "platform/host_text_conversion.h"

namespace tessaryn::platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

struct NamedCodePage {
  std::string_view name;  // upper case
  UINT codePage;
};

// The names mail headers use (the IANA names and their common aliases).
constexpr NamedCodePage kCodePages[] = {
    {"UTF-8", 65001},
    {"UTF8", 65001},
    {"US-ASCII", 20127},
    {"ASCII", 20127},
    {"ANSI_X3.4-1968", 20127},
    {"ISO-8859-1", 28591},
    {"ISO8859-1", 28591},
    {"LATIN1", 28591},
    {"ISO-8859-2", 28592},
    {"ISO8859-2", 28592},
    {"LATIN2", 28592},
    {"ISO-8859-3", 28593},
    {"ISO-8859-4", 28594},
    {"ISO-8859-5", 28595},
    {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},
    {"ISO-8859-8", 28598},
    {"ISO-8859-9", 28599},
    {"LATIN5", 28599},
    {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605},
    {"LATIN-9", 28605},
    {"WINDOWS-1250", 1250},
    {"WINDOWS-1251", 1251},
    {"WINDOWS-1252", 1252},
    {"WINDOWS-1253", 1253},
    {"WINDOWS-1254", 1254},
    {"WINDOWS-1255", 1255},
    {"WINDOWS-1256", 1256},
    {"WINDOWS-1257", 1257},
    {"WINDOWS-1258", 1258},
    {"CP1250", 1250},
    {"CP1251", 1251},
    {"CP1252", 1252},
    {"CP1253", 1253},
    {"CP1254", 1254},
    {"CP1257", 1257},
    {"KOI8-R", 20866},
    {"KOI8-U", 21866},
    {"IBM437", 437},
    {"CP437", 437},
    {"IBM850", 850},
    {"CP850", 850},
    {"IBM852", 852},
    {"CP852", 852},
    {"IBM866", 866},
    {"CP866", 866},
    {"IBM865", 865},
    {"CP865", 865},
    {"SHIFT_JIS", 932},
    {"SJIS", 932},
    {"CP932", 932},
    {"EUC-JP", 20932},
    {"ISO-2022-JP", 50220},
    {"GB2312", 936},
    {"GBK", 936},
    {"CP936", 936},
    {"GB18030", 54936},
    {"BIG5", 950},
    {"EUC-KR", 51949},
    {"KS_C_5601-1987", 949},
    {"UTF-16BE", 1201},
    {"UTF-16LE", 1200},
    {"MACINTOSH", 10000},
    {"TIS-620", 874},
    {"WINDOWS-874", 874},
};

// Keeps malformed names away from the table: 1 to 40 characters, ASCII letters, digits and a few
// punctuation marks only. The ranges are spelled out, so the C locale has no say in what counts as
// a letter.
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

// Gives 0 for a name that is malformed, not in the table, or whose code page this Windows does not
// have. The table is in upper case, so the name is raised first: "utf-8" becomes "UTF-8" and gives
// 65001. The constructor of CharsetText relies on 0 meaning no code page.
UINT codePageOf(std::string_view charset) {
  if (!plainCharsetName(charset)) return 0;
  const std::string upper = dos::upperAscii(charset);
  for (const NamedCodePage& entry : kCodePages)
    if (entry.name == upper) return IsValidCodePage(entry.codePage) ? entry.codePage : 0;
  return 0;
}

// Code pages whose conversions take no flags and report no default character.
bool takesNoFlags(UINT codePage) {
  // WideCharToMultiByte fails outright for these when given WC_NO_BEST_FIT_CHARS or a pointer for
  // the used-default answer, so encodeWide has to know them beforehand.
  return codePage == 65001 || codePage == 1200 || codePage == 1201 || codePage == 54936 ||
         (codePage >= 50220 && codePage <= 50229);
}

// wchar_t has 16 bits on Windows, so a character above U+FFFF goes out as a surrogate pair.
// U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give
// 0xDE00.
void appendCharacter(std::wstring& out, char32_t c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  } else {
    // A lone surrogate or a value beyond U+10FFFF is no character, and becomes U+FFFD rather than
    // ill-formed UTF-16.
    out += static_cast<wchar_t>(c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? kReplacementCharacter
                                                                            : c);
  }
}

// The reverse of appendCharacter: 0xD83D and 0xDE00 join to 0x10000 + 0xF400 + 0x200, which is
// U+1F600. A surrogate without its partner becomes U+FFFD.
std::u32string charactersOf(std::wstring_view wide) {
  std::u32string text;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char32_t c = wide[i];
    // The length is tested before the next unit is read, so a high surrogate at the very end
    // counts as unpaired.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] < 0xE000) {
      text += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) +
                                    (static_cast<char32_t>(wide[i + 1]) - 0xDC00));
      // The low half is used up with the high one; without this step it would be met again as a
      // lone surrogate.
      ++i;
    } else {
      text += c >= 0xD800 && c < 0xE000 ? kReplacementCharacter : c;
    }
  }
  return text;
}

// `wide` in `codePage`; false when a character had to be replaced.
bool encodeWide(UINT codePage, std::wstring_view wide, std::string& out) {
  // WideCharToMultiByte treats a size of 0 as an error, so empty text is answered here.
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const bool noFlags = takesNoFlags(codePage);
  // Without this flag Windows may put a similar-looking character in place of a lacking one and
  // not report it, and the caller's `lacking` would not be asked.
  const DWORD flags = noFlags ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL* used = noFlags ? nullptr : &usedDefault;
  // The first call only measures; the second fills a buffer of exactly that length.
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, used);
  if (length <= 0) return false;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, used);
  // `out` is touched only after success, so fromUnicode can go on appending to it after a refusal.
  if (usedDefault) return false;
  out += bytes;
  return true;
}

}  // namespace

// Exists only for a charset that was recognised; a null conversions_ is how the other methods tell
// an unknown one.
struct CharsetText::Conversions {
  UINT codePage = 0;
};

CharsetText::CharsetText(std::string_view charset) {
  if (const UINT codePage = codePageOf(charset)) {
    conversions_ = std::make_unique<Conversions>();
    conversions_->codePage = codePage;
  }
}
// Defaulted here because Conversions is a complete type only from this point on. An object moved
// from holds no conversions and answers as unknown.
CharsetText::~CharsetText() = default;
CharsetText::CharsetText(CharsetText&&) noexcept = default;
CharsetText& CharsetText::operator=(CharsetText&&) noexcept = default;

bool CharsetText::known() const { return conversions_ != nullptr; }

// No value means an unknown charset; bytes that are invalid in a known one still give text, with
// U+FFFD in it.
std::optional<std::u32string> CharsetText::toUnicode(std::string_view bytes) const {
  if (!conversions_) return std::nullopt;
  // MultiByteToWideChar also fails on a size of 0, which would be indistinguishable from a real
  // failure below.
  if (bytes.empty()) return std::u32string();
  const UINT codePage = conversions_->codePage;
  const int size = static_cast<int>(bytes.size());
  // Windows puts U+FFFD for what is not valid in the set.
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  // When Windows refuses the whole text, each byte stands as one U+FFFD, so three bytes give three
  // characters.
  if (length <= 0) return std::u32string(bytes.size(), kReplacementCharacter);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  return charactersOf(wide);
}

// Tries the whole text in one conversion and goes character by character only if that is refused.
// With "aé" for US-ASCII and '?' as the replacement, the whole is refused, then 'a' is appended
// and `lacking` adds '?', giving "a?".
std::optional<std::string> CharsetText::fromUnicode(std::u32string_view text,
                                                    const LackingCharacter& lacking) const {
  if (!conversions_) return std::nullopt;
  const UINT codePage = conversions_->codePage;
  std::wstring wide;
  for (char32_t c : text) appendCharacter(wide, c);
  std::string out;
  if (encodeWide(codePage, wide, out)) return out;
  // Some character is lacking: character by character.
  out.clear();
  for (char32_t c : text) {
    std::wstring one;
    appendCharacter(one, c);
    // encodeWide appends the character itself when it succeeds; otherwise `lacking` gets the
    // original character and may append what it likes, or nothing.
    if (!encodeWide(codePage, one, out)) lacking(c, out);
  }
  return out;
}

bool charsetKnown(std::string_view charset) { return CharsetText(charset).known(); }

// Looks the name up anew at each call; a CharsetText kept by the caller does that once.
std::optional<std::u32string> toUnicode(std::string_view charset, std::string_view bytes) {
  return CharsetText(charset).toUnicode(bytes);
}

std::optional<std::string> fromUnicode(std::string_view charset, std::u32string_view text,
                                       char replacement) {
  return CharsetText(charset).fromUnicode(
      text, [replacement](char32_t, std::string& out) { out += replacement; });
}

}  // namespace tessaryn::platform
