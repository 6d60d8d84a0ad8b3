#include "platform/host_charset.h"

#include <langinfo.h>
#include <locale.h>

#include "dos/dos_path.h"

namespace tessaryn::platform {

namespace {

// The codeset of a locale name ("cs_CZ.ISO-8859-2@euro" gives "ISO-8859-2");
// without one, the C library's answer for the locale; empty for C and POSIX
// and for a locale the C library does not have.
std::string codesetOfLocale(const std::string& locale) {
  if (locale == "C" || locale == "POSIX") return {};
  const std::size_t dot = locale.find('.');
  if (dot != std::string::npos) {
    std::string codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return isUtf8CharsetName(codeset) ? "UTF-8" : codeset;
  }
  std::string codeset;
  const char* previous = ::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous ? previous : "C";
  if (::setlocale(LC_CTYPE, locale.c_str()) != nullptr) codeset = ::nl_langinfo(CODESET);
  ::setlocale(LC_CTYPE, saved.c_str());
  return isUtf8CharsetName(codeset) ? "UTF-8" : codeset;
}

}  // namespace

std::string hostCharsetName(const System& system) {
  if (auto forced = system.environment("DOS_CONSOLE")) {
    if (dos::upperAscii(*forced) == "RAW") return {};
    if (isUtf8CharsetName(*forced)) return "UTF-8";
  }
  for (std::string_view name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    auto value = system.environment(name);
    if (value && !value->empty()) return codesetOfLocale(*value);
  }
  return {};
}

}  // namespace tessaryn::platform
