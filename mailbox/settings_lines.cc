#include "mailbox/settings_lines.h"

#include <span>

#include "driver/text.h"
#include "nls/nls.h"

namespace tessaryn {

namespace {
constexpr std::size_t kReadChunk = 512;
constexpr char kEndOfText = 0x1A;  // Ctrl-Z: a DOS text file ends here
}  // namespace

SettingsLines::~SettingsLines() { close(); }

platform::DosError SettingsLines::open(std::string_view path) {
  close();
  platform::DosError error = files_.open(path, platform::FileAccess::Read,
                                         platform::FileSharing::DenyNone, handle_);
  open_ = error == platform::dos::kSuccess;
  atEnd_ = !open_;
  buffer_.clear();
  position_ = 0;
  return error;
}

void SettingsLines::close() {
  if (open_) files_.close(handle_);
  open_ = false;
  atEnd_ = true;
}

std::optional<char> SettingsLines::nextByte() {
  if (atEnd_) return std::nullopt;
  if (position_ == buffer_.size()) {
    buffer_.resize(kReadChunk);
    std::size_t got = 0;
    // A failing read ends the file: what was read so far is all there is.
    if (files_.read(handle_, std::span(buffer_), got) != platform::dos::kSuccess) got = 0;
    buffer_.resize(got);
    position_ = 0;
    if (got == 0) {
      atEnd_ = true;
      return std::nullopt;
    }
  }
  char c = static_cast<char>(buffer_[position_++]);
  if (c == kEndOfText) {
    atEnd_ = true;
    return std::nullopt;
  }
  return c;
}

bool SettingsLines::readLine(std::string& line) {
  line.clear();
  std::optional<char> c = nextByte();
  if (!c) return false;
  std::string whole;
  for (; c && *c != '\n'; c = nextByte())
    if (whole.size() <= kMaxSettingsLine) whole += *c;  // one more, to tell a CR from content
  while (!whole.empty() && whole.back() == '\r') whole.pop_back();
  line = cutTo(whole, kMaxSettingsLine);
  return true;
}

std::optional<Setting> parseSetting(std::string_view line, const Nls& nls) {
  Setting setting;
  setting.line = removeBlanks(line);
  if (!setting.line.empty() && setting.line.front() == '[') return std::nullopt;
  std::size_t equals = setting.line.find('=');
  if (equals == std::string::npos) return std::nullopt;
  setting.key = nls.upperCase(setting.line.substr(0, equals));
  setting.value = setting.line.substr(equals + 1);
  return setting;
}

std::string settingKey(std::string_view name, const Nls& nls) {
  return removeBlanks(nls.upperCase(name));
}

}  // namespace tessaryn
