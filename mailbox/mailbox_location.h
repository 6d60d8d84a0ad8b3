#pragma once
// Where the user's mail lies: the new-mail directory `inboxDir`, the home
// mailbox `homeMailbox` and the user's object ID, from the site's static path,
// the NetWare SYS:MAIL convention, or the standalone "pmail.cfg".

#include <string>
#include <string_view>

#include "mailbox/mailbox_path.h"
#include "mailbox/mailbox_settings.h"
#include "mailbox/site.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/file_system.h"
#include "platform/system.h"
#include "services/program_location.h"
#include "services/run_services.h"
#include "services/trace.h"
#include "services/user.h"

namespace tessaryn {

// Start of the run: no static new-mail directory.
void clearMailSettings(MailboxSettings& mailbox);

// The user's name on `server` and the user's object ID there (0 without
// NetWare): on the user's own server the user's name, elsewhere the login
// there, or the user's name when the run is for another user than the one
// logged in on the user's own server.
struct ServerUser {
  std::string name;
  std::uint32_t objectId = 0;
};
ServerUser userOnServer(NetWare& netware, const User& user, std::string_view server);

// Sets `inboxDir` and `homeMailbox` (each at most 67 characters) for
// `server`, which may be empty, and whether each names a mailbox, and
// returns the user's object ID there.
// Templates: the static new-mail directory when there is one; on a NetWare
// workstation server\sys:\mail\~B; otherwise the two of "pmail.cfg", or
// C:\pmail\~8 when it cannot be opened. Templates are upper-cased before
// they are expanded.
std::uint32_t locateMailbox(const RunServices& run, const Site& site, const User& user,
                            std::string_view server);

// The template with its tilde codes replaced for the user on `server`.
ExpandedPath expandMailboxPath(const platform::System& system, const ServerUser& user,
                               std::string_view pathTemplate);

// Whether an expansion names the user's mailbox: not when it is empty, nor
// when on a NetWare workstation it holds the user's object ID and the user
// has none there.
bool namesMailbox(const NetWare& netware, const ServerUser& user, const ExpandedPath& path);

}  // namespace tessaryn
