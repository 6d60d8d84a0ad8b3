#include "platform/host_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <optional>

#include "dos/code_pages.h"
#include "dos/plain_forms.h"

namespace tessaryn::platform {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);  // what iconv_open gives on failure
// Not a byte of any UTF-8 text: marks a host byte that was no character, so
// that the code-page encoding puts its substitute there.
constexpr char kNoCharacter = '\xFF';

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool isUtf8Name(const std::string& charset) {
  const std::string lower = lowerAscii(charset);
  return lower == "utf-8" || lower == "utf8";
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

// One iconv conversion of all of `in`. `onBadInput` is told the bytes not
// converted when the input holds a sequence that cannot be converted; it
// appends what stands for it and returns how many bytes to skip.
template <typename OnBad>
std::string convert(iconv_t converter, std::string_view in, OnBad onBadInput) {
  std::string out;
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char buffer[256];
  while (!in.empty()) {
    char* input = const_cast<char*>(in.data());
    std::size_t inputLeft = in.size();
    char* output = buffer;
    std::size_t outputLeft = sizeof buffer;
    const std::size_t result = ::iconv(converter, &input, &inputLeft, &output, &outputLeft);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(output - buffer));
    in.remove_prefix(in.size() - inputLeft);
    if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    in.remove_prefix(std::min(in.size(), onBadInput(in, out)));
  }
  return out;
}

}  // namespace

struct HostCharset::Converters {
  iconv_t fromUtf8 = kNoConverter;  // UTF-8 to the host's character set
  iconv_t toUtf8 = kNoConverter;
  ~Converters() {
    if (fromUtf8 != kNoConverter) ::iconv_close(fromUtf8);
    if (toUtf8 != kNoConverter) ::iconv_close(toUtf8);
  }
};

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
  auto converters = std::make_unique<Converters>();
  converters->fromUtf8 = ::iconv_open(charset.c_str(), "UTF-8");
  converters->toUtf8 = ::iconv_open("UTF-8", charset.c_str());
  if (converters->fromUtf8 == kNoConverter || converters->toUtf8 == kNoConverter) return;
  charset_ = charset;
  converters_ = std::move(converters);
}

HostCharset HostCharset::fromEnvironment(const System& system) {
  return HostCharset(hostCharsetName(system));
}

std::string hostCharsetName(const System& system) {
  if (auto forced = system.environment("DOS_CONSOLE")) {
    const std::string value = lowerAscii(*forced);
    if (value == "raw") return {};
    if (value == "utf8" || value == "utf-8") return "UTF-8";
  }
  for (std::string_view name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    auto value = system.environment(name);
    if (value && !value->empty()) return codesetOfLocale(*value);
  }
  return {};
}

std::string HostCharset::fromUtf8(std::string_view utf8) const {
  if (!converters_) return std::string(utf8);
  return convert(converters_->fromUtf8, utf8, [this](std::string_view rest, std::string& out) {
    std::size_t length = 0;
    const std::optional<char32_t> c = nextUtf8(rest, length);
    const std::string_view plain = c ? plainForm(*c) : std::string_view{};
    // A plain form is ASCII, which every host character set carries.
    out += plain.empty() ? std::string_view("?") : plain;
    return length;
  });
}

std::string HostCharset::toUtf8(std::string_view text) const {
  if (!converters_) return std::string(text);
  return convert(converters_->toUtf8, text, [](std::string_view, std::string& out) {
    out += kNoCharacter;
    return std::size_t{1};
  });
}

std::string HostCharset::toHost(std::string_view bytes, std::uint16_t codePage) const {
  if (raw()) return std::string(bytes);
  return fromUtf8(decodeToUtf8(bytes, codePage));
}

std::string HostCharset::toCodePage(std::string_view text, std::uint16_t codePage,
                                    char substitute) const {
  if (raw()) return std::string(text);
  return encodeWithPlainForms(toUtf8(text), codePage, substitute);
}

}  // namespace tessaryn::platform
