#pragma once
// Establishing the user the run is made for: the name, and on a NetWare
// network the bindery object ID and supervisor equivalence.

#include <string_view>

#include "driver/run.h"

namespace tessaryn {

// Settles run.options.userName from, in turn: -u (or a bare word of the
// new-mail count), the user-name query program, the NetWare login on the
// chosen server, PMUSER. On a network the bindery must know the user. A
// run without a usable name ends with "Illegal Username" (exit code 222).
void establishUser(Run& run);

// Looks the user up in the bindery of `server` and, when found, sets
// userObjectId and supervisorEquivalent. The preferred server is restored.
bool lookUpBinderyUser(Run& run, std::string_view userName, std::string_view server);

// A name that can stand in a mailbox path without changing what the path
// names: no "\", "/" or ":", not "." or "..", no control characters.
bool isSafeUserName(std::string_view userName);

}  // namespace tessaryn
