/*
 * Expands a mailbox path template in one pass from left to right, and picks the server name out of
 * a finished path. The two functions are independent and keep no state; the expansion's one
 * outside source is the environment.
 */
#include "mailbox/mailbox_path.h"

#include "services/text.h"

namespace tessaryn {

// Inserted text is not scanned again, so a tilde in a user name or variable stays as it is.
ExpandedPath expandTildeCodes(std::string_view pathTemplate, std::string_view user,
                              std::string_view objectIdHex, const platform::System& system) {
  const std::string_view text =
      pathTemplate.substr(0, std::min(pathTemplate.size(), kMaxMailboxPath));
  std::string result;
  bool usesObjectId = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '~') {
      result += text[i];
      continue;
    }
    if (++i == text.size()) break;  // a "~" at the end vanishes
    switch (text[i]) {
      case '8':
      case 'N': result += user; break;
      case 'B':
        result += objectIdHex;
        usesObjectId = true;
        break;
      case '~': result += '~'; break;
      case '%': {
        std::size_t close = text.find('%', i + 1);
        std::string_view name = text.substr(
            i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
        if (auto value = system.environment(name)) result += *value;
        // Moves to the closing "%", which the loop then steps over; without one, the scan ends
        // here.
        i = close == std::string_view::npos ? text.size() : close;
        break;
      }
      default: break;  // an unknown code vanishes with its "~"
    }
  }
  return ExpandedPath{cutTo(result, kMaxMailboxPath), usesObjectId};
}

std::string serverFromPath(std::string_view path) {
  std::string_view server;
  // For C:\PMAIL the part before the colon is "C", which has no separator, so a drive letter is
  // not taken for a server.
  if (std::size_t colon = path.find(':'); colon != std::string_view::npos)
    server = path.substr(0, colon);
  else if (path.starts_with("\\\\"))
    server = path.substr(2);
  else
    return {};
  std::size_t separator = server.find_first_of("\\/");
  if (separator == std::string_view::npos) return {};
  return std::string(server.substr(0, separator));
}

}  // namespace tessaryn
