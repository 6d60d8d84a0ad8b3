#pragma once
// The site's settings in "pmsystem.ini" beside the program: a static new-mail
// directory and the two query programs.

#include "mailbox/mailbox_settings.h"
#include "nls/nls.h"
#include "platform/file_system.h"
#include "services/program_location.h"
#include "services/trace.h"

namespace tessaryn {

// Empties both query programs, then sets `staticInboxDir`, `inboxQueryProgram`
// and `userQueryProgram` from the file (a later line wins). A missing file
// leaves them as they are. Traces the open with its result code and every
// line read.
void readSiteSettings(platform::FileSystem& files, const Nls& nls, Trace& trace,
                      const ProgramLocation& location, MailboxSettings& mailbox);

}  // namespace tessaryn
