#pragma once
// Where the user's mail lies, as the mailbox location finds it.

#include <cstddef>
#include <string>

#include "services/options.h"

namespace tessaryn {

// The widths of the profile's MHS fields.
inline constexpr std::size_t kMaxMhsName = 12;  // the mailbox name and the application directory
inline constexpr std::size_t kMaxMhsAddress = 48;

struct MailboxSettings {
  std::string staticInboxDir;     // site's fixed new-mail directory template, at most 79
  std::string userQueryProgram;   // at most 79
  std::string inboxQueryProgram;  // at most 79
  std::string inboxDir;           // the new-mail directory, at most kMaxMailboxDir
  std::string homeMailbox;        // the home mailbox: NB.PM#, nb.off, nb.on; at most kMaxMailboxDir
  // Whether each of the two names the user's mailbox: not when it is empty,
  // nor when its template's ~B found no object ID on a NetWare workstation
  // (the text is then the server's shared mail directory). Nothing is read
  // there as the user's, counted there or written there.
  bool inboxIsMailbox = false;
  bool homeIsMailbox = false;
  std::string profileFile;        // the profile file read, upper case; trace only
  std::string mhsMailboxName;     // at most kMaxMhsName
  std::string mhsApplicationDir;  // at most kMaxMhsName
  std::string mhsAddress;         // at most kMaxMhsAddress; read, not used
  bool scanMhsApplicationDir = false;
};

}  // namespace tessaryn
