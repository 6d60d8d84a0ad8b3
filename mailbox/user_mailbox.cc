#include "mailbox/user_mailbox.h"

#include <string>

#include "mailbox/mailbox_location.h"
#include "mailbox/mailbox_path.h"
#include "mailbox/profile_settings.h"
#include "mailbox/query_program.h"
#include "services/text.h"

namespace tessaryn {

std::string askQueryUserName(const QueryProgramServices& queries, const MailboxSettings& mailbox) {
  return cutTo(runQueryProgram(queries, mailbox.userQueryProgram, "-u", ""), kMaxQueryUserName);
}

void findUserMailbox(platform::Platform& platform, NetWare& netware, const Nls& nls, Trace& trace,
                     const QueryProgramServices& queries, const ProgramLocation& location,
                     User& user, MailboxSettings& mailbox) {
  mailbox.staticInboxDir = cutTo(
      runQueryProgram(queries, mailbox.inboxQueryProgram, "-n " + user.name, mailbox.staticInboxDir),
      kMaxMailboxPath);
  if (std::string server = serverFromPath(mailbox.staticInboxDir); !server.empty()) {
    user.serverName = server;
    user.currentServerOnly = true;
  }
  locateUserMailbox(platform, netware, nls, trace, location, user, user.serverName, mailbox);
}

void locateUserMailbox(platform::Platform& platform, NetWare& netware, const Nls& nls,
                       Trace& trace, const ProgramLocation& location, User& user,
                       std::string_view server, MailboxSettings& mailbox) {
  user.objectId = locateMailbox(platform.files, platform.system, netware, nls, trace, location,
                                user, server, mailbox);
  readProfileSettings(platform.files, nls, trace, location, mailbox);
}

}  // namespace tessaryn
