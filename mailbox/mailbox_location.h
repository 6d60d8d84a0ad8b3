#pragma once
// Where the user's mail lies: the new-mail directory `inboxDir`, the home
// mailbox `homeMailbox` and the user's object ID, from the site's static path,
// the NetWare SYS:MAIL convention, or the standalone "pmail.cfg".

#include <string>
#include <string_view>

#include "driver/run.h"

namespace tessaryn {

// Start of the run: no static new-mail directory.
void clearMailSettings(Run& run);

// Sets `inboxDir`, `homeMailbox` (each at most 67 characters) and
// `userObjectId` for `server`, which may be empty. Templates: the static
// new-mail directory when there is one; on a NetWare workstation
// server\sys:\mail\~B; otherwise the two of "pmail.cfg", or C:\pmail\~8 when
// it cannot be opened. Templates are upper-cased before they are expanded.
void locateMailbox(Run& run, std::string_view server);

// The template with its tilde codes replaced for the user on `server`; sets
// `userObjectId` (0 without NetWare).
std::string expandMailboxPath(Run& run, std::string_view pathTemplate, std::string_view server);

}  // namespace tessaryn
