#pragma once
// The run-wide state, owned by the driver and handed by reference to every
// step that needs it. Nothing here is global: a test builds its own.

#include <cstdint>
#include <string>

#include "mailbox/mailbox_settings.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/program_location.h"
#include "services/program_output.h"
#include "services/trace.h"

namespace tessaryn {

// Values the driver owns for one run.
struct RunState {
  std::int16_t messageCount = 0;  // things found; the exit code
  std::uint32_t nowPacked = 0;    // the start time, DOS packed date-time
  std::string queryUserName;      // answer of the user-name query program, at most 50
  std::string mailVolume;         // MV, traced only
  std::string noticeboardServer;  // server of the noticeboard root, or empty
};

struct Run {
  platform::Platform& platform;
  Nls& nls;
  NetWare& netware;
  ProgramOutput& programOutput;
  Trace& trace;
  ConsoleOutput& out;
  Catalogue& catalogue;
  Options& options;
  RunState& state;
  ProgramLocation& location;
  MailboxSettings& mailbox;
};

}  // namespace tessaryn
