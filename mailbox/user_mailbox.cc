#include "mailbox/user_mailbox.h"

#include <string>

#include "mailbox/mailbox_location.h"
#include "mailbox/mailbox_path.h"
#include "mailbox/profile_settings.h"
#include "mailbox/query_program.h"
#include "services/text.h"

namespace tessaryn {

void askQueryUserName(Run& run) {
  run.state.queryUserName =
      cutTo(runQueryProgram(run, run.mailbox.userQueryProgram, "-u", ""), kMaxQueryUserName);
}

void findUserMailbox(Run& run) {
  MailboxSettings& mailbox = run.mailbox;
  Options& options = run.options;
  mailbox.staticInboxDir =
      cutTo(runQueryProgram(run, mailbox.inboxQueryProgram, "-n " + options.userName,
                            mailbox.staticInboxDir),
            kMaxMailboxPath);
  if (std::string server = serverFromPath(mailbox.staticInboxDir); !server.empty()) {
    options.serverName = server;
    options.currentServerOnly = true;
  }
  locateMailbox(run, options.serverName);
  readProfileSettings(run);
}

}  // namespace tessaryn
