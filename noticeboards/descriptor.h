#pragma once
// The noticeboard descriptor "nb.id": a noticeboard's names, the age limit
// of its messages, and who may see it. A directory is a noticeboard exactly
// when its "nb.id" can be opened; the program only ever reads the file.
//
// Lines have the form keyword ":" value; keywords are found with blanks
// removed and upper-cased (SHORTNAME, LONGNAME, EXPIRY, BROWSE, POST,
// ADMINISTRATOR); other lines are ignored. A BROWSE line, even an empty one,
// restricts the noticeboard to the users and groups ("#" + name) listed in
// its BROWSE, POST and ADMINISTRATOR lines and to supervisor-equivalent users.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/file_system.h"
#include "services/trace.h"

namespace tessaryn {

struct NoticeboardDescriptor {
  bool opened = false;
  dos::DosError openError = dos::kSuccess;  // why "nb.id" did not open
  std::optional<std::string> shortName;     // set only by a SHORTNAME line
  std::optional<std::string> longName;      // set only by a LONGNAME line
  std::int16_t expiryDays = -1;             // -1 without an EXPIRY line
  bool browseListed = false;                // a BROWSE line was seen (never in the expiry mode)
  bool access = false;                      // the user may see the noticeboard
};

// Whether the user is a member of the named group.
using GroupMembership = std::function<bool(std::string_view group)>;

// Who looks at the noticeboards: the user their access lists are read for.
struct NoticeboardViewer {
  std::string userName;  // upper case
  bool supervisorEquivalent = false;
  GroupMembership isMember;  // asked only for the groups a list names
};

// A noticeboard's directory: its path, and the directory held open when
// there is one.
struct BoardDirectory {
  std::string_view path;
  platform::HeldDirectory* held = nullptr;
};

// Reads the directory's "nb.id" for the viewer; through the directory held
// open, when given. In the expiry mode a BROWSE line restricts nothing.
NoticeboardDescriptor readDescriptor(platform::FileSystem& files, const Nls& nls, Trace& trace,
                                     const NoticeboardViewer& viewer, bool expiryMode,
                                     BoardDirectory directory);

// Whether `group` is in the user's GROUPS_I'M_IN on `server`. The current
// server is restored afterwards; a failing query, or no NetWare at all,
// counts as no membership.
bool isGroupMember(NetWare& netware, std::string_view userName, std::string_view group,
                   std::string_view server);

}  // namespace tessaryn
