#pragma once
// The line-oriented settings files of the mail system ("pmsystem.ini",
// "pmail.ini", "pmdflts.ini"): lines "key = value", with section lines
// ("[...]") that carry no meaning. Blanks and tabs mean nothing anywhere in a
// line: "Home mailbox location" and HOMEMAILBOXLOCATION are the same key, and
// a value never holds a blank.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tessaryn {

class Nls;

inline constexpr std::size_t kMaxSettingsLine = 255;

// One settings file, open for reading only and shared with everyone else.
// Closed by the destructor.
class SettingsLines {
 public:
  explicit SettingsLines(platform::FileSystem& files) : files_(files) {}
  ~SettingsLines();
  SettingsLines(const SettingsLines&) = delete;
  SettingsLines& operator=(const SettingsLines&) = delete;

  // The DOS result of the open; kSuccess when the file can be read.
  platform::DosError open(std::string_view path);
  // The next line without its line end (LF, with any CRs before it), cut to
  // 255 characters; the rest of a longer line is skipped. False at the end of
  // the file, which is also where a Ctrl-Z byte stands.
  bool readLine(std::string& line);
  void close();

 private:
  // Next byte of the file; nullopt at its end.
  std::optional<char> nextByte();

  platform::FileSystem& files_;
  platform::FileHandle handle_ = -1;
  bool open_ = false;
  bool atEnd_ = false;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
};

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
