#pragma once
// The text boundary between the program and the host: the program works in
// bytes of a DOS code page, the host in its own character set.
//
// The host character set is decided once (hostCharsetName, below). On Linux
// it comes from DOS_CONSOLE and the locale: DOS_CONSOLE=raw: none (bytes pass
// unchanged); DOS_CONSOLE=utf8: UTF-8; otherwise the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty: its codeset (cs_CZ.ISO-8859-2
// is ISO-8859-2, de_DE.utf8 is UTF-8); a name without one is asked of the C
// library; C, POSIX, no locale at all, or a character set the host cannot
// convert to (or a name that is not a plain character set name): none. On
// Windows it is always UTF-8. Conversion goes through the host's converter
// (platform/host_text_conversion.h); the code pages' own tables give their
// characters.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host_text_conversion.h"
#include "platform/system.h"

namespace tessaryn::platform {

class HostCharset {
 public:
  // No host character set: every conversion passes bytes unchanged.
  HostCharset();
  // `charset` as the host's converter names it; raw when it cannot convert to it.
  explicit HostCharset(const std::string& charset);
  static HostCharset fromEnvironment(const System& system);
  ~HostCharset();
  HostCharset(HostCharset&&) noexcept;
  HostCharset& operator=(HostCharset&&) noexcept;

  bool raw() const { return charset_.empty(); }
  // "UTF-8", "ISO-8859-2", ...; empty when raw.
  const std::string& name() const { return charset_; }

  // Code-page bytes as host text. A character the host character set lacks
  // becomes its plain form, or "?".
  std::string toHost(std::string_view bytes, std::uint16_t codePage) const;
  // Host text as code-page bytes. A character the code page lacks becomes its
  // plain form, or `substitute`; so does a byte that is no character of the
  // host character set.
  std::string toCodePage(std::string_view text, std::uint16_t codePage,
                         char substitute = '_') const;

 private:
  std::string charset_;
  std::unique_ptr<CharsetText> text_;  // null for UTF-8 and raw
};

// The host character set this environment asks for, as the converter names
// it; empty for raw bytes (see above). Each OS's room defines it: on Windows, whose
// names, command line and environment are Unicode (held as UTF-8), it is
// always UTF-8.
std::string hostCharsetName(const System& system);

// "UTF-8" and "UTF8" in any letter case.
bool isUtf8CharsetName(std::string_view charset);

}  // namespace tessaryn::platform
