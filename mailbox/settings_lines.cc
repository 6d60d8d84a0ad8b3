/*
 * Turns raw lines and key names into one common form, so that callers can compare keys with a
 * plain ==.
 */
#include "mailbox/settings_lines.h"

#include "nls/nls.h"
#include "services/text.h"

namespace tessaryn {

std::optional<Setting> parseSetting(std::string_view line, const Nls& nls) {
  Setting setting;
  setting.line = removeBlanks(line);
  // Tested after the blanks are removed, so an indented section line is caught too.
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
