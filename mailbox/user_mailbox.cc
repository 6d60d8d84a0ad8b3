/*
 * Feeds the query programs' answers into the lookup of a user's mailbox. The steps share the
 * MailboxSettings behind site, where the queried directory is stored first. The server is then
 * taken from it, and locating and profile reading work on the same object.
 */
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

void findUserMailbox(const RunServices& run, const QueryProgramServices& queries, const Site& site,
                     User& user) {
  MailboxSettings& mailbox = site.mailbox;
  // The present directory is the fallback, so it survives when no program is set; a program that
  // fails or answers nothing leaves it empty.
  mailbox.staticInboxDir = cutTo(runQueryProgram(queries, mailbox.inboxQueryProgram,
                                                 "-n " + user.name, mailbox.staticInboxDir),
                                 kMaxMailboxPath);
  if (std::string server = serverFromPath(mailbox.staticInboxDir); !server.empty()) {
    user.serverName = server;
    user.currentServerOnly = true;
  }
  locateUserMailbox(run, site, user, user.serverName);
}

void locateUserMailbox(const RunServices& run, const Site& site, User& user,
                       std::string_view server) {
  user.objectId = locateMailbox(run, site, user, server);
  readProfileSettings(run.platform.files, run.nls, run.trace, site.location, site.mailbox);
}

}  // namespace tessaryn
