#pragma once
// Reading the run mode, the option file and the command line, and
// establishing the user the run is made for.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "driver/option_parser.h"
#include "driver/run_end.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "noticeboards/selection.h"
#include "platform/platform.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/program_location.h"
#include "services/program_output.h"
#include "services/run_services.h"
#include "services/trace.h"
#include "services/user.h"

namespace tessaryn {

// What reading the options found: the user, or the end of the run.
struct OptionsRead {
  User user;
  // Set when the run ends here: the usage screen (exit code 200), the help
  // text or the version (0), or "Illegal Username" (exit code 222).
  std::optional<RunEnd> end;
};

// Fills `options`: resets it (keeping noticeboardRoot, which the driver has
// set from NB), applies the defaults of the mode the base name chooses, then
// the option file (program directory + base name + ".cfg") and the command
// line, and establishes the user (`queryUserName` is the user-name query
// program's answer). The options are complete afterwards.
OptionsRead readOptions(const RunServices& run, const Screen& screen,
                        const ProgramLocation& location, std::string_view queryUserName,
                        Options& options, Selection& selection);

// The run mode a base name chooses; any unknown name is NoticeboardInfo.
RunMode runModeFor(std::string_view upperBaseName);

// Tabular widths of From, Subject and Date for the fields shown.
std::array<std::uint8_t, 3> columnWidthsFor(bool from, bool subject, bool date);

}  // namespace tessaryn
