/*
 * Converts text between a DOS code page and the host's character set. The constructor settles one
 * of three states, which the conversions then read from two members: no name means that bytes pass
 * unchanged, a name without a converter means UTF-8, and a name with one means that the converter
 * does the host's side.
 */
#include "platform/host_charset.h"

#include "dos/code_pages.h"
#include "dos/dos_path.h"
#include "dos/plain_forms.h"

namespace tessaryn::platform {

bool isUtf8CharsetName(std::string_view charset) {
  const std::string upper = dos::upperAscii(charset);
  return upper == "UTF-8" || upper == "UTF8";
}

HostCharset::HostCharset() = default;
HostCharset::~HostCharset() = default;
HostCharset::HostCharset(HostCharset&&) noexcept = default;
HostCharset& HostCharset::operator=(HostCharset&&) noexcept = default;

HostCharset::HostCharset(const std::string& charset) {
  if (charset.empty()) return;
  // The name is stored in one spelling, so "utf8" and "Utf-8" both give "UTF-8". No converter is
  // needed, since the dos functions take and give UTF-8 themselves.
  if (isUtf8CharsetName(charset)) {
    charset_ = "UTF-8";
    return;
  }
  auto text = std::make_unique<CharsetText>(charset);
  // Both members are still empty here, so an unknown name leaves the object raw.
  if (!text->known()) return;
  charset_ = charset;
  text_ = std::move(text);
}

HostCharset HostCharset::fromEnvironment(const System& system) {
  return HostCharset(hostCharsetName(system));
}

std::string HostCharset::toHost(std::string_view bytes, std::uint16_t codePage) const {
  if (raw()) return std::string(bytes);
  if (!text_) return dos::decodeToUtf8(bytes, codePage);
  // The callback stands in for a character the host's set lacks: a box line in ISO-8859-2 becomes
  // "-".
  return *text_->fromUnicode(dos::decodeToUnicode(bytes, codePage),
                             [](char32_t c, std::string& out) {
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
