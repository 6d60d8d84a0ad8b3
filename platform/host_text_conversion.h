#pragma once
// Text in a named character set ("UTF-8", "ISO-8859-2", "KOI8-R", "WINDOWS-1250",
// ...) to Unicode and back, through the host's own converter (iconv on Linux,
// platform/linux/iconv_text.cc; the Windows code pages on Windows,
// platform/windows/charset_text.cc): the one way the program converts
// character sets, for the charsets named in mail headers and for the host's
// locale alike. Only names made of letters, digits and "-_.:+()" are looked
// up: a converter option such as "//TRANSLIT" or a path can never come in
// with a name read from a message or from the environment.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaryn::platform {

// Appends to `out` what stands for `c`, a character the character set lacks.
using LackingCharacter = std::function<void(char32_t c, std::string& out)>;

// A named character set, converted in either direction as often as needed.
// Each direction is opened on its first use and kept open.
class CharsetText {
 public:
  explicit CharsetText(std::string_view charset);
  ~CharsetText();
  CharsetText(CharsetText&&) noexcept;
  CharsetText& operator=(CharsetText&&) noexcept;

  // Whether the host can convert from and to the set (false for a name that is
  // not plain).
  bool known() const;

  // `bytes` of the character set as Unicode; nullopt when the host does not
  // know it. A byte sequence that is not valid there becomes U+FFFD, one for each
  // byte, and the conversion goes on at the next byte.
  std::optional<std::u32string> toUnicode(std::string_view bytes) const;

  // Unicode text in the character set; nullopt when the host does not know it.
  // A character the set lacks is handed to `lacking` (which should append
  // ASCII, which every set the program meets has).
  std::optional<std::string> fromUnicode(std::u32string_view text,
                                         const LackingCharacter& lacking) const;

 private:
  struct Conversions;
  std::unique_ptr<Conversions> conversions_;  // null for a name that is not plain
};

// The same for one conversion.
bool charsetKnown(std::string_view charset);
std::optional<std::u32string> toUnicode(std::string_view charset, std::string_view bytes);
// A character the set lacks becomes `replacement`.
std::optional<std::string> fromUnicode(std::string_view charset, std::u32string_view text,
                                       char replacement = '?');

}  // namespace tessaryn::platform
