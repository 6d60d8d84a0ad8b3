#pragma once
// The site check (--check): what a run with these options and this
// environment would use, and where it found it, instead of the run. It
// follows the run's own steps up to the checks (the user, the site files,
// the query programs, the mailbox, the read status) on the recording
// platform of site_check_recorder.h, then walks the noticeboards as the run
// would, printing nothing of them and marking nothing read. Each problem
// found is a line of its own that says what to set.

#include <cstdint>
#include <string_view>

#include "driver/site_check_recorder.h"
#include "mailbox/mailbox_settings.h"
#include "messages/header_decoding.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "noticeboards/read_status.h"
#include "noticeboards/selection.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/diagnostics.h"
#include "services/options.h"
#include "services/program_location.h"
#include "services/program_output.h"
#include "services/run_services.h"
#include "services/trace.h"
#include "services/user.h"

namespace tessaryn {

// What the check reads the site through.
struct SiteCheckServices {
  SiteCheckRecorder& recorder;
  const RunServices& run;  // on the recorder's platform, as the run's steps were
  const Catalogue& catalogue;
  HeaderDecoding& decoding;
};

// What the run's steps learned before the checks.
struct LearnedRun {
  const ProgramLocation& location;
  const Options& options;
  const User& user;  // nameSource None: the run has no user
  const MailboxSettings& mailbox;
  const Selection& selection;
  ReadStatusList& readStatus;  // only read: the walk marks nothing
  std::string_view noticeboardServer;
  std::uint32_t nowPacked = 0;
};

// Prints the report through `out` (whatever -o says) and returns the exit
// status: 0 when nothing is wrong, 1 otherwise.
int checkSite(const SiteCheckServices& services, const LearnedRun& run, ConsoleOutput& out);

}  // namespace tessaryn
