#include "platform/host_charset.h"

#include <langinfo.h>
#include <locale.h>

#include "dos/code_pages.h"
#include "dos/dos_path.h"
#include "dos/plain_forms.h"
#include "platform/iconv_text.h"

namespace tessaryn::platform {

namespace {

bool isUtf8Name(const std::string& charset) {
  const std::string upper = dos::upperAscii(charset);
  return upper == "UTF-8" || upper == "UTF8";
}

// The codeset of a locale name ("cs_CZ.ISO-8859-2@euro" gives "ISO-8859-2");
// without one, the C library's answer for the locale; empty for C and POSIX
// and for a locale the C library does not have.
std::string codesetOfLocale(const std::string& locale) {
  if (locale == "C" || locale == "POSIX") return {};
  const std::size_t dot = locale.find('.');
  if (dot != std::string::npos) {
    std::string codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return isUtf8Name(codeset) ? "UTF-8" : codeset;
  }
  std::string codeset;
  const char* previous = ::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous ? previous : "C";
  if (::setlocale(LC_CTYPE, locale.c_str()) != nullptr) codeset = ::nl_langinfo(CODESET);
  ::setlocale(LC_CTYPE, saved.c_str());
  return isUtf8Name(codeset) ? "UTF-8" : codeset;
}

}  // namespace

HostCharset::HostCharset() = default;
HostCharset::~HostCharset() = default;
HostCharset::HostCharset(HostCharset&&) noexcept = default;
HostCharset& HostCharset::operator=(HostCharset&&) noexcept = default;

HostCharset::HostCharset(const std::string& charset) {
  if (charset.empty()) return;
  if (isUtf8Name(charset)) {
    charset_ = "UTF-8";
    return;
  }
  auto text = std::make_unique<CharsetText>(charset);
  if (!text->known()) return;
  charset_ = charset;
  text_ = std::move(text);
}

HostCharset HostCharset::fromEnvironment(const System& system) {
  return HostCharset(hostCharsetName(system));
}

std::string hostCharsetName(const System& system) {
  if (auto forced = system.environment("DOS_CONSOLE")) {
    if (dos::upperAscii(*forced) == "RAW") return {};
    if (isUtf8Name(*forced)) return "UTF-8";
  }
  for (std::string_view name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    auto value = system.environment(name);
    if (value && !value->empty()) return codesetOfLocale(*value);
  }
  return {};
}

std::string HostCharset::toHost(std::string_view bytes, std::uint16_t codePage) const {
  if (raw()) return std::string(bytes);
  if (!text_) return dos::decodeToUtf8(bytes, codePage);
  return *text_->fromUnicode(dos::decodeToUnicode(bytes, codePage), [](char32_t c, std::string& out) {
    const std::string_view plain = dos::plainForm(c);
    // A plain form is ASCII, which every host character set carries.
    out += plain.empty() ? std::string_view("?") : plain;
  });
}

std::string HostCharset::toCodePage(std::string_view text, std::uint16_t codePage,
                                    char substitute) const {
  if (raw()) return std::string(text);
  // A byte that is no character of the host's set is U+FFFD, which no code
  // page has: it gets the substitute.
  if (!text_) return dos::encodeWithPlainForms(text, codePage, substitute);
  return dos::encodeWithPlainForms(*text_->toUnicode(text), codePage, substitute);
}

}  // namespace tessaryn::platform
