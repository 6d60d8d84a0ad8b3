/*
 * Walks the connection IDs in ascending order, passing the running count through each mailbox
 * counted.
 */
#include "mailbox/all_servers_scan.h"

#include <string>

namespace tessaryn {

namespace {
constexpr int kConnectionIds = 8;
}  // namespace

std::int16_t scanAllServers(NetWare& netware, const LocateOnServer& locate, NewMailScan& scan,
                            std::int16_t messageCount) {
  for (int id = 1; id <= kConnectionIds; ++id) {
    const std::string name = netware.serverNameOfConnection(id);
    // Skipped before the preference changes, so an unused ID leaves the preferred connection alone
    // and locate is never called for it.
    if (name.empty()) continue;
    netware.setPreferredConnection(static_cast<std::uint8_t>(id));
    const ServerMailbox mailbox = locate(name);
    if (mailbox.userObjectId != 0)
      messageCount = countedMailbox(messageCount, scan.countMailbox(mailbox.settings, name));
  }
  return messageCount;
}

}  // namespace tessaryn
