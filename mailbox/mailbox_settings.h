#pragma once
// Where the user's mail lies, as the mailbox location finds it.

#include <string>

namespace tessaryn {

struct MailboxSettings {
  std::string staticInboxDir;     // site's fixed new-mail directory template, at most 79
  std::string userQueryProgram;   // at most 79
  std::string inboxQueryProgram;  // at most 79
  std::string inboxDir;           // the new-mail directory, at most 67
  std::string homeMailbox;        // the home mailbox: NB.PM#, nb.off, nb.on; at most 67
  std::string profileFile;        // the profile file read, upper case; trace only
  std::string mhsMailboxName;     // at most 12
  std::string mhsApplicationDir;  // at most 12
  std::string mhsAddress;         // at most 48; read, not used
  bool scanMhsApplicationDir = false;
};

}  // namespace tessaryn
