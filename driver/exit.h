#pragma once
// The one way the run ends, and the program's last-resort error reporting.

#include <cstdint>
#include <string_view>

#include "driver/run.h"

namespace tessaryn {

inline constexpr int kExitUsage = 200;
inline constexpr int kExitIllegalUser = 222;
inline constexpr int kExitInternalError = 233;

// Ends the process with `code` under the exit-code rules (the new-mail-count
// behaviour reports codes outside 0 to 150 as 0), after the pauses -a and -p
// ask for. Does not return.
[[noreturn]] void exitWithCode(Run& run, std::int16_t code);

// reportInternalError, then exit code 233.
[[noreturn]] void failInternal(Run& run, std::string_view text);

// Exit code 222; the caller has printed "Illegal Username".
[[noreturn]] void rejectUser(Run& run);

// From now on a memory request that cannot be met ends the run through
// failInternal with "Heap Error" (exit code 233). The run must outlive every
// allocation made afterwards.
void installHeapErrorHandler(Run& run);

}  // namespace tessaryn
