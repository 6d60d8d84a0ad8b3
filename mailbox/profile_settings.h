#pragma once
// The user's Pegasus Mail profile: where the home mailbox lies and the MHS
// settings. Four kinds of file are tried in a fixed order; the first that
// opens is read.

#include "mailbox/mailbox_settings.h"
#include "nls/nls.h"
#include "platform/file_system.h"
#include "services/program_location.h"
#include "services/trace.h"

namespace tessaryn {

// Tries, in order, inboxDir\pmail.ini, inboxDir\cnmail.pro,
// inboxDir\winpmail.pro, homeMailbox\cnmail.pro, homeMailbox\winpmail.pro and
// pmdflts.ini beside the program, tracing every attempt with its result code.
// The first that opens may move `homeMailbox` (which then names a mailbox)
// and sets the MHS fields it holds; fields it does not hold keep their
// values. `profileFile` becomes the path read, upper-cased, or empty when
// none opened.
void readProfileSettings(platform::FileSystem& files, const Nls& nls, Trace& trace,
                         const ProgramLocation& location, MailboxSettings& mailbox);

}  // namespace tessaryn
