#pragma once
// Establishing the user the run is made for: the name, and on a NetWare
// network the bindery object ID and supervisor equivalence.

#include <optional>
#include <string_view>

#include "driver/run_end.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/system.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/run_services.h"
#include "services/trace.h"
#include "services/user.h"

namespace tessaryn {

// The user, starting from the options (-s, -c): the name from, in turn, -u
// (or a bare word of the new-mail count), the user-name query program's
// `queryUserName`, the NetWare login on the chosen server, PMUSER. On a
// network the bindery must know the user. A run without a usable name
// shows "Illegal Username" and ends (exit code 222): the RunEnd is set then.
struct EstablishedUser {
  User user;
  std::optional<RunEnd> end;
};
EstablishedUser establishUser(const RunServices& run, const Screen& screen, const Options& options,
                              std::string_view queryUserName);

// Looks the user up in the bindery of `server` and, when found, sets the
// user's objectId and supervisorEquivalent. The preferred server is restored.
bool lookUpBinderyUser(NetWare& netware, Trace& trace, std::string_view userName,
                       std::string_view server, User& user);

// A name that can stand in a mailbox path without changing what the path
// names: no "\", "/" or ":", not "." or "..", no control characters.
bool isSafeUserName(std::string_view userName);

}  // namespace tessaryn
