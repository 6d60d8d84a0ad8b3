#pragma once
// The trace option X, read from the command line only: it switches the
// trace on and decides the program output. -x alone traces to the screen
// itself; -x:file sends everything the program writes to a file created (or
// emptied) for this run; -x:+file appends to it after a separator line. A
// file that cannot be opened leaves the output on the standard output, with
// the trace still on, and the standard error says why.

#include <string>
#include <string_view>
#include <vector>

#include "nls/nls.h"
#include "services/diagnostics.h"
#include "services/program_output.h"
#include "services/trace.h"

namespace tessaryn {

// The line that separates one run from the previous ones in an appended file.
inline constexpr std::string_view kTraceSeparator =
    "#----------------------------------------------";

// Sets the trace on or off from the command-line `parameters` and opens the
// program output. Start-up.
void openTraceAndOutput(const std::vector<std::string>& parameters, const Nls& nls,
                        ProgramOutput& output, Trace& trace, Diagnostics& diagnostics);

}  // namespace tessaryn
