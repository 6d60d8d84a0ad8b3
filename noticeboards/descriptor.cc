/*
 * Turns a noticeboard's "nb.id" into a descriptor and decides whether the viewer may see the
 * board. readDescriptor takes the file line by line, and later SHORTNAME, LONGNAME and EXPIRY
 * lines replace earlier ones. Access lists go through listGrantsAccess until one grants access.
 * Whether the lists count at all is settled after the last line, when it is known if a BROWSE line
 * was seen.
 */
#include "noticeboards/descriptor.h"

#include <string>

#include "services/text.h"
#include "services/text_file_reader.h"

namespace tessaryn {

namespace {

constexpr std::size_t kLineLimit = 255;

// The text as a decimal integer with an optional sign; 0 when it is not
// entirely one. Only the low 16 bits count.
std::int16_t expiryValue(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // An empty text or a lone sign has no digits and counts as 0.
  if (at == text.size()) return 0;
  std::uint16_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return 0;
    // The cast keeps the value modulo 65536, so 70000 becomes 4464. For "-5" the negation below
    // gives 65531, which reads as -5 once signed.
    value = static_cast<std::uint16_t>(value * 10 + (text[at] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(-value);
  return static_cast<std::int16_t>(value);
}

// Whether an item of a BROWSE, POST or ADMINISTRATOR list names the user.
bool listGrantsAccess(std::string_view list, std::string_view userName,
                      const GroupMembership& isMember) {
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = list.find(',', start);
    std::string_view item = list.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!item.empty()) {
      if (item.front() == '#') {
        // A bare "#" names no group and is skipped without asking.
        if (item.size() > 1 && isMember(item.substr(1))) return true;
      } else if (item == userName) {
        return true;
      }
    }
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

}  // namespace

NoticeboardDescriptor readDescriptor(platform::FileSystem& files, const Nls& nls, Trace& trace,
                                     const NoticeboardViewer& viewer, bool expiryMode,
                                     BoardDirectory directory) {
  NoticeboardDescriptor descriptor;
  platform::HeldDirectory* held = directory.held;
  // Also names the file in the trace when it is opened through the held directory.
  const std::string path = std::string(directory.path) + "\\nb.id";
  TextFileReader reader(files);
  dos::DosError error = held ? reader.openIn(*held, "nb.id") : reader.open(path);
  trace.line("# " + path + ", err=" + std::to_string(error));
  descriptor.openError = error;
  if (error != dos::kSuccess) return descriptor;
  descriptor.opened = true;
  descriptor.access = viewer.supervisorEquivalent;

  std::string line;
  while (reader.nextLine(line, kLineLimit)) {
    trace.line("#   [" + line + "]");
    // Removing blanks shifts positions, so `colon` is valid in `compact` only; the names below
    // look for the colon in `line` again.
    const std::string compact = removeBlanks(line);
    const std::size_t colon = compact.find(':');
    if (colon == std::string::npos) continue;
    const std::string keyword = nls.upperCase(compact.substr(0, colon));
    if (keyword == "SHORTNAME" || keyword == "LONGNAME") {
      // The value as written, only its ends trimmed: inner blanks and case stay.
      std::string value = trimBlanks(std::string_view(line).substr(line.find(':') + 1));
      (keyword == "SHORTNAME" ? descriptor.shortName : descriptor.longName) = std::move(value);
    } else if (keyword == "EXPIRY") {
      descriptor.expiryDays = expiryValue(compact.substr(colon + 1));
    }
    const bool isBrowse = keyword == "BROWSE" && !expiryMode;
    // Noted before the access check below, because a BROWSE line must count even when access was
    // already given.
    if (isBrowse) descriptor.browseListed = true;
    if (descriptor.access) continue;
    if (isBrowse || keyword == "POST" || keyword == "ADMINISTRATOR") {
      const std::string list = nls.upperCase(compact.substr(colon + 1));
      // Plain assignment cannot take access away: this is reached only while access is still
      // false.
      descriptor.access = listGrantsAccess(list, viewer.userName, viewer.isMember);
    }
  }
  // Has to wait for the end of the file, since a BROWSE line may come after a POST line that did
  // not name the user.
  if (!descriptor.browseListed) descriptor.access = true;
  return descriptor;
}

bool isGroupMember(NetWare& netware, std::string_view userName, std::string_view group,
                   std::string_view server) {
  // The group query has no server argument of its own, so the server is selected around it and the
  // caller's selection put back.
  const std::string saved = netware.currentServerName();
  netware.selectServer(server);
  const bool member = netware.isUserInGroup(userName, group);
  netware.selectServer(saved);
  return member;
}

}  // namespace tessaryn
