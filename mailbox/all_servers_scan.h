#pragma once
// The per-server loop of the new-mail count: on a NetWare workstation the
// user can have a mailbox on every attached server, and each one with the
// user in its bindery gets its own summary line, labelled with the server.

#include <cstdint>
#include <functional>
#include <string_view>

#include "mailbox/mailbox_settings.h"
#include "mailbox/new_mail_scan.h"
#include "netware/netware.h"

namespace tessaryn {

// The user's mailbox on one server, as the mailbox location finds it.
struct ServerMailbox {
  MailboxSettings settings;
  std::uint32_t userObjectId = 0;  // 0: the user has no bindery object there
};

// Locates the user's mailbox on the named server and reads the profile there.
using LocateOnServer = std::function<ServerMailbox(std::string_view server)>;

// For connection IDs 1 to 8 with a server: makes the connection the preferred
// one (and leaves the last one visited so), locates the mailbox there and,
// when the user has an object ID there, counts it. Returns `messageCount`
// raised by 1 for every mailbox with mail.
std::int16_t scanAllServers(NetWare& netware, const LocateOnServer& locate, NewMailScan& scan,
                            std::int16_t messageCount);

}  // namespace tessaryn
