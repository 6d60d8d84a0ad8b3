#pragma once
// The named values a step of the run takes its services through: those made
// once at start-up, and the screen the user reads. Each holds references; a
// step that takes one uses most of what it names, and takes the run's state
// (the options, the user, the mailbox, ...) as parameters of their own.

#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/diagnostics.h"
#include "services/program_output.h"
#include "services/trace.h"

namespace tessaryn {

// The services made at start-up: the machine, the user's language and code
// page, the network, the program's output (-o) with its trace, and the
// standard-error line of each fault the output cannot show.
struct RunServices {
  platform::Platform& platform;
  Nls& nls;
  NetWare& netware;
  ProgramOutput& output;
  Trace& trace;
  Diagnostics& diagnostics;
};

// What a step shows the user through: the console output (a step that
// prints through it may page) and the texts in the user's language.
struct Screen {
  ConsoleOutput& out;
  const Catalogue& catalogue;
};

}  // namespace tessaryn
