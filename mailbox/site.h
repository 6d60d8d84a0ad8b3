#pragma once
// The site as a run finds it.

#include "mailbox/mailbox_settings.h"
#include "services/program_location.h"

namespace tessaryn {

// Where the program and the site's files lie, and the settings read from
// them, which the steps that locate the user's mailbox complete.
struct Site {
  const ProgramLocation& location;
  MailboxSettings& mailbox;
};

}  // namespace tessaryn
