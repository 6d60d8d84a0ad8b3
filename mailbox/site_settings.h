#pragma once
// The site's settings in "pmsystem.ini" beside the program: a static new-mail
// directory and the two query programs.

#include "driver/run.h"

namespace tessaryn {

// Empties both query programs, then sets `staticInboxDir`, `inboxQueryProgram`
// and `userQueryProgram` from the file (a later line wins). A missing file
// leaves them as they are. Traces the open with its result code and every
// line read.
void readSiteSettings(Run& run);

}  // namespace tessaryn
