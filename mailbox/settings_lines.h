#pragma once
// The line-oriented settings files of the mail system ("pmsystem.ini",
// "pmail.ini", "pmdflts.ini"): lines "key = value", with section lines
// ("[...]") that carry no meaning. Blanks and tabs mean nothing anywhere in a
// line: "Home mailbox location" and HOMEMAILBOXLOCATION are the same key, and
// a value never holds a blank.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessaryn {

class Nls;

inline constexpr std::size_t kMaxSettingsLine = 255;

// A "key = value" line with its blanks removed.
struct Setting {
  std::string line;   // the whole line without blanks and tabs
  std::string key;    // the text before the first "=", upper-cased
  std::string value;  // the text after it, as written
};

// The setting a line holds; nullopt for a section line and a line without "=".
std::optional<Setting> parseSetting(std::string_view line, const Nls& nls);

// A key as the files may write it, in the form parseSetting compares:
// upper-cased and freed of blanks and tabs.
std::string settingKey(std::string_view name, const Nls& nls);

}  // namespace tessaryn
