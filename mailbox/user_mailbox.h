#pragma once
// The mailbox steps of the run, in the order the driver takes them: the
// site's user-name question before the options are read, and once the user
// is settled, the user's mailbox.

#include <string>
#include <string_view>

#include "mailbox/mailbox_settings.h"
#include "mailbox/query_program.h"
#include "mailbox/site.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "services/program_location.h"
#include "services/program_output.h"
#include "services/run_services.h"
#include "services/trace.h"
#include "services/user.h"

namespace tessaryn {

inline constexpr std::size_t kMaxQueryUserName = 50;

// The user-name query program's answer ("-u"), cut to 50 characters; empty
// without a program.
std::string askQueryUserName(const QueryProgramServices& queries, const MailboxSettings& mailbox);

// The new-mail-directory query program ("-n " + the user's name) may replace
// `staticInboxDir`; a server named in it becomes the user's `serverName`
// with `currentServerOnly` set, as -c does; then the mailbox is located on
// that server as locateUserMailbox does.
void findUserMailbox(const RunServices& run, const QueryProgramServices& queries, const Site& site,
                     User& user);

// Locates the mailbox on `server`, which sets the user's `objectId` there,
// and reads the user's profile.
void locateUserMailbox(const RunServices& run, const Site& site, User& user,
                       std::string_view server);

}  // namespace tessaryn
