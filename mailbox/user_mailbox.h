#pragma once
// The mailbox steps of the run, in the order the driver takes them: the
// site's user-name question before the options are read, and once the user
// is settled, the user's mailbox.

#include "driver/run.h"

namespace tessaryn {

inline constexpr std::size_t kMaxQueryUserName = 50;

// The user-name query program's answer ("-u"), cut to 50 characters, becomes
// `queryUserName`; empty without a program.
void askQueryUserName(Run& run);

// The new-mail-directory query program ("-n " + userName) may replace
// `staticInboxDir`; a server named in it becomes `serverName` with
// `currentServerOnly` set, as -c does; then the mailbox is located on
// `serverName` and the user's profile is read.
void findUserMailbox(Run& run);

}  // namespace tessaryn
