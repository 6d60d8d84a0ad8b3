#include "mailbox/mailbox_location.h"

#include "mailbox/mailbox_path.h"
#include "mailbox/pmail_cfg.h"
#include "netware/hex_forms.h"
#include "netware/netware.h"
#include "services/text.h"

namespace tessaryn {

namespace {

constexpr std::string_view kNetWareMailTemplate = "\\sys:\\mail\\~B";
constexpr std::string_view kStandaloneTemplate = "C:\\pmail\\~8";

// The user name for `server` and, as a side effect, the user's object ID there.
std::string userOnServer(Run& run, std::string_view server) {
  Options& options = run.options;
  if (!run.netware.present()) {
    options.userObjectId = 0;
    return options.userName;
  }
  NetWare& netware = run.netware;
  const std::string remembered = netware.currentServerName();
  netware.selectServer(server);
  const std::string login = netware.loginName();
  std::string user = server == options.serverName ? options.userName : login;
  if (server == remembered && user == login)
    options.userObjectId = netware.connectionInfo(netware.connectionNumber()).objectId;
  else
    options.userObjectId = netware.objectIdOf(user);
  netware.selectServer(remembered);
  return user;
}

}  // namespace

void clearMailSettings(Run& run) { run.mailbox.staticInboxDir.clear(); }

std::string expandMailboxPath(Run& run, std::string_view pathTemplate, std::string_view server) {
  const std::string user = userOnServer(run, server);
  return expandTildeCodes(pathTemplate, user, hexLongTrimmed(run.options.userObjectId),
                          run.platform.system);
}

void locateMailbox(Run& run, std::string_view server) {
  MailboxSettings& mailbox = run.mailbox;
  std::string newMail, home;
  if (!mailbox.staticInboxDir.empty()) {
    newMail = home = mailbox.staticInboxDir;
  } else if (run.netware.present()) {
    newMail = home = std::string(server) + std::string(kNetWareMailTemplate);
  } else if (auto templates = readPmailCfg(run)) {
    newMail = templates->newMail;
    home = templates->home;
  } else {
    newMail = home = kStandaloneTemplate;
  }
  newMail = run.nls.upperCase(newMail);
  home = run.nls.upperCase(home);

  mailbox.inboxDir = cutTo(expandMailboxPath(run, newMail, server), kMaxMailboxDir);
  mailbox.homeMailbox = newMail == home
                            ? mailbox.inboxDir
                            : cutTo(expandMailboxPath(run, home, server), kMaxMailboxDir);
}

}  // namespace tessaryn
