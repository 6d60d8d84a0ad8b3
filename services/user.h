#pragma once
// What the run learns about its user once the options are read: the name,
// the server the user is looked up on, and what that server's bindery says.
// The options give the starting values (-u, -s, -c); the user identity and
// the mailbox location complete them.

#include <cstdint>
#include <string>

namespace tessaryn {

// Where the user's name came from.
enum class UserNameSource {
  None,          // nowhere: the run has no user
  Option,        // -u, or a bare word of the new-mail count
  QueryProgram,  // the site's user-name query program
  NetWareLogin,  // the NetWare login on the chosen server
  Environment,   // PMUSER
};

struct User {
  std::string name;  // upper case, at most kMaxUserName characters
  UserNameSource nameSource = UserNameSource::None;
  std::string serverName;  // the server the user is looked up on; -s, else the preferred one
  bool currentServerOnly = false;  // -c, or a server named by the new-mail-directory query
  std::uint32_t objectId = 0;      // the bindery object; 0 without NetWare or when not known
  bool supervisorEquivalent = false;
};

}  // namespace tessaryn
