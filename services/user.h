#pragma once
// What the run learns about its user once the options are read: the name,
// the server the user is looked up on, and what that server's bindery says.
// The options give the starting values (-u, -s, -c); the user identity and
// the mailbox location complete them.

#include <cstdint>
#include <string>

namespace tessaryn {

struct User {
  std::string name;                // upper case, at most kMaxUserName characters
  std::string serverName;          // the server the user is looked up on; -s, else the preferred one
  bool currentServerOnly = false;  // -c, or a server named by the new-mail-directory query
  std::uint32_t objectId = 0;      // the bindery object; 0 without NetWare or when not known
  bool supervisorEquivalent = false;
};

}  // namespace tessaryn
