#include "messages/header_decoding.h"

#include <optional>

#include "dos/base_letters.h"
#include "dos/code_pages.h"
#include "messages/encoded_words.h"
#include "nls/nls.h"
#include "platform/host_text_conversion.h"

namespace tessaryn {

namespace {

constexpr std::uint16_t kLatin2CodePage = 852;

// "ISO-8859-2*CS" names the language behind the charset; iconv knows only the charset.
std::string_view withoutLanguage(std::string_view charset) {
  return charset.substr(0, charset.find('*'));
}

}  // namespace

std::string HeaderDecoding::decodeHeaderText(std::string_view value) {
  return tessaryn::decodeHeaderText(
      value, [this](std::string_view name) { return nls_.upperCase(name); },
      [this](std::string_view charset, std::string_view bytes) {
        return translateWord(charset, bytes);
      },
      [this](std::u32string_view text) { return translateRawUtf8(text); });
}

std::string HeaderDecoding::translateRawUtf8(std::u32string_view text) {
  const std::uint16_t codePage = printedCodePage();
  trace_.line("# Conversion=raw UTF-8 to " + std::to_string(codePage));
  return dos::encodeWithBaseLetters(text, codePage);
}

std::string HeaderDecoding::translateWord(std::string_view charset, std::string_view bytes) {
  const std::string remembered = charsets_.currentName();
  charsets_.selectCharset(charset);
  std::string text;
  const bool plain = charset.empty() || charset == kNoTableName || charset == " ";
  if (plain || charsets_.currentName() == charset) {
    // A site's own table always wins.
    if (!plain) trace_.line("# Conversion=table " + std::string(charset));
    text = charsets_.mapHighBytes(bytes);
  } else if (std::optional<std::u32string> unicode =
                 platform::toUnicode(withoutLanguage(charset), bytes)) {
    const std::uint16_t codePage = printedCodePage();
    trace_.line("# Conversion=iconv " + std::string(charset) + " to " + std::to_string(codePage));
    text = dos::encodeWithBaseLetters(*unicode, codePage);
  } else {
    trace_.line("# Conversion=none " + std::string(charset));
    text = std::string(bytes);
  }
  charsets_.selectCharset(remembered);
  return text;
}

std::uint16_t HeaderDecoding::printedCodePage() const {
  // Texts in Latin-2 or Kamenicky are converted from there to the console's
  // alphabet on the way out; plain texts are written as they are, in the
  // code page the console shows.
  switch (nls_.sourceAlphabet()) {
    case Alphabet::Latin2: return kLatin2CodePage;
    case Alphabet::Kamenicky: return dos::kCodePageKamenicky;
    default: return nls_.consoleCodePage();
  }
}

}  // namespace tessaryn
