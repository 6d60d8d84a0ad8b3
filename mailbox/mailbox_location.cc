/*
 * Turns a path template into the user's new-mail directory and home mailbox. One source of
 * templates is chosen, the user's name and object ID on the server are looked up, and the tilde
 * codes are then replaced with them. The lookup switches the preferred NetWare server as it goes
 * and puts the earlier one back before it returns. The results are stored in the site's mailbox
 * settings, while the object ID is returned.
 */
#include "mailbox/mailbox_location.h"

#include "mailbox/mailbox_path.h"
#include "mailbox/pmail_cfg.h"
#include "netware/hex_forms.h"
#include "netware/netware.h"
#include "services/options.h"
#include "services/text.h"

namespace tessaryn {

namespace {

// Begins with a backslash because the server name is put in front: FS1 gives FS1\SYS:\MAIL\~B once
// upper-cased.
constexpr std::string_view kNetWareMailTemplate = "\\sys:\\mail\\~B";
constexpr std::string_view kStandaloneTemplate = "C:\\pmail\\~8";

}  // namespace

ServerUser userOnServer(NetWare& netware, const User& user, std::string_view server) {
  if (!netware.present()) return ServerUser{user.name, 0};
  // The calls below ask whichever server is selected, so the selection is changed for each
  // question and must be restored at the end.
  const std::string remembered = netware.currentServerName();
  // On another server the user is the one logged in there (one person may
  // log in under other names), unless the run is for someone else than who
  // is logged in on the user's own server (-u:mary): then it is that user.
  bool otherThanLoggedIn = false;
  if (server != user.serverName) {
    netware.selectServer(user.serverName);
    otherThanLoggedIn = cutTo(netware.loginName(), kMaxUserName) != user.name;
  }
  netware.selectServer(server);
  const std::string login = netware.loginName();
  // If JOHN of FS1 is logged in on FS2 as JSMITH, the name there is JSMITH; in a run for MARY
  // while JOHN is logged in on FS1, it stays MARY.
  ServerUser found{server == user.serverName || otherThanLoggedIn ? user.name : login, 0};
  // The connection's own object ID serves only for the login on the server that was current at the
  // start; otherwise the name is looked up in the selected server.
  if (server == remembered && found.name == login)
    found.objectId = netware.connectionInfo(netware.connectionNumber()).objectId;
  else
    found.objectId = netware.objectIdOf(found.name);
  netware.selectServer(remembered);
  return found;
}

void clearMailSettings(MailboxSettings& mailbox) { mailbox.staticInboxDir.clear(); }

ExpandedPath expandMailboxPath(const platform::System& system, const ServerUser& user,
                               std::string_view pathTemplate) {
  return expandTildeCodes(pathTemplate, user.name, hexLongTrimmed(user.objectId), system);
}

bool namesMailbox(const NetWare& netware, const ServerUser& user, const ExpandedPath& path) {
  // Without NetWare an object ID of 0 is normal and does not rule the path out.
  return !path.text.empty() && !(netware.present() && path.usesObjectId && user.objectId == 0);
}

std::uint32_t locateMailbox(const RunServices& run, const Site& site, const User& user,
                            std::string_view server) {
  platform::FileSystem& files = run.platform.files;
  const platform::System& system = run.platform.system;
  NetWare& netware = run.netware;
  const Nls& nls = run.nls;
  Trace& trace = run.trace;
  const ProgramLocation& location = site.location;
  MailboxSettings& mailbox = site.mailbox;
  std::string newMail, home;
  if (!mailbox.staticInboxDir.empty()) {
    // The static path comes first, even on NetWare, and serves as both templates, so the home
    // mailbox equals the new-mail directory.
    newMail = home = mailbox.staticInboxDir;
  } else if (netware.present()) {
    newMail = home = std::string(server) + std::string(kNetWareMailTemplate);
  } else if (auto templates = readPmailCfg(files, location, trace)) {
    newMail = templates->newMail;
    home = templates->home;
  } else {
    newMail = home = kStandaloneTemplate;
  }
  newMail = nls.upperCase(newMail);
  home = nls.upperCase(home);

  // Looked up once for each template, as each expansion asks the server.
  ServerUser onServer = userOnServer(netware, user, server);
  const ExpandedPath inbox = expandMailboxPath(system, onServer, newMail);
  mailbox.inboxDir = cutTo(inbox.text, kMaxMailboxDir);
  mailbox.inboxIsMailbox = namesMailbox(netware, onServer, inbox);
  // Both are upper-cased by now, so templates that differ only in case count as the same and share
  // one expansion.
  if (newMail == home) {
    mailbox.homeMailbox = mailbox.inboxDir;
    mailbox.homeIsMailbox = mailbox.inboxIsMailbox;
  } else {
    onServer = userOnServer(netware, user, server);
    const ExpandedPath homePath = expandMailboxPath(system, onServer, home);
    mailbox.homeMailbox = cutTo(homePath.text, kMaxMailboxDir);
    mailbox.homeIsMailbox = namesMailbox(netware, onServer, homePath);
  }
  // When the templates differ, this is the ID from the second lookup.
  return onServer.objectId;
}

}  // namespace tessaryn
