#include "messages/header_fields.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tessaryn {

namespace {

constexpr char kLineFeed = '\n';

// The next line of `bytes` from `position`, without its LF, the carriage
// returns before it and then the blanks at its end; `position` moves past
// the LF. `complete` tells whether an LF ended it.
std::string_view nextLine(std::string_view bytes, std::size_t& position, bool& complete) {
  const char* start = bytes.data() + position;
  const std::size_t left = bytes.size() - position;
  const void* found = std::memchr(start, kLineFeed, left);
  std::size_t length =
      found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : left;
  complete = found != nullptr;
  position += found ? length + 1 : length;
  while (length > 0 && start[length - 1] == '\r') --length;
  while (length > 0 && start[length - 1] == ' ') --length;
  return {start, length};
}

bool isFolded(std::string_view line) { return line.front() == ' ' || line.front() == '\t'; }

struct KeptName {
  std::string_view name;
  HeaderName kept;
};
constexpr std::array<KeptName, 7> kKeptNames{{
    {"FROM", HeaderName::From},
    {"SUBJECT", HeaderName::Subject},
    {"DATE", HeaderName::Date},
    {"X-FINFO", HeaderName::Enclosure},
    {"X-ENCLOSURE-INFO", HeaderName::Enclosure},
    {"X-TOTAL-ENCLOSURES", HeaderName::TotalEnclosures},
    {"EXPIRY-DATE", HeaderName::ExpiryDate},
}};
constexpr std::size_t kLongestKeptName = 18;  // "X-TOTAL-ENCLOSURES"

// The kept name of a header line, when it has one: the text before its
// first ":", upper-cased, then without blanks and tabs.
std::optional<HeaderName> keptName(std::string_view line, const Nls::UpperCaseTable& upperCase) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  char name[kLongestKeptName];
  std::size_t length = 0;
  for (char c : line.substr(0, colon)) {
    const char upper = static_cast<char>(upperCase[static_cast<std::uint8_t>(c)]);
    if (upper == ' ' || upper == '\t') continue;
    if (length == kLongestKeptName) return std::nullopt;  // no kept name is longer
    name[length++] = upper;
  }
  for (const KeptName& kept : kKeptNames)
    if (kept.name == std::string_view(name, length)) return kept.kept;
  return std::nullopt;
}

}  // namespace

std::vector<HeaderField> headerFields(std::string_view bytes,
                                      const Nls::UpperCaseTable& upperCase) {
  std::vector<HeaderField> fields;
  // Whether the header the last line that was not folded began is kept:
  // its folded lines join the last field.
  bool keeping = false;
  for (std::size_t position = 0; position < bytes.size();) {
    bool complete = false;
    const std::string_view line = nextLine(bytes, position, complete);
    if (line.empty()) break;  // the end of the header
    if (isFolded(line)) {
      if (keeping) fields.back().line += line;
      continue;
    }
    const std::optional<HeaderName> name = keptName(line, upperCase);
    keeping = name.has_value();
    if (keeping) fields.push_back({*name, std::string(line)});
  }
  return fields;
}

bool findHeaderEnd(std::string_view bytes, std::size_t& scanned) {
  while (scanned < bytes.size()) {
    std::size_t position = scanned;
    bool complete = false;
    const bool empty = nextLine(bytes, position, complete).empty();
    if (!complete) return false;  // the rest of this line is still to come
    scanned = position;
    if (empty) return true;
  }
  return false;
}

}  // namespace tessaryn
