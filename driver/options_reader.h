#pragma once
// Reading the run mode, the option file and the command line, and
// establishing the user the run is made for.

#include <array>
#include <cstdint>
#include <string_view>

#include "driver/option_parser.h"
#include "driver/run.h"
#include "noticeboards/selection.h"

namespace tessaryn {

// Fills run.options: resets it (keeping noticeboardRoot, which the driver
// has set from NB), applies the defaults of the mode the base name chooses,
// then the option file (program directory + base name + ".cfg") and the
// command line, and establishes the user. May end the run: the usage screen
// (exit code 200) or "Illegal Username" (exit code 222).
void readOptions(Run& run, Selection& selection);

// The run mode a base name chooses; any unknown name is NoticeboardInfo.
RunMode runModeFor(std::string_view upperBaseName);

// Tabular widths of From, Subject and Date for the fields shown.
std::array<std::uint8_t, 3> columnWidthsFor(bool from, bool subject, bool date);

}  // namespace tessaryn
