#pragma once
// The end of the run: the exit status a RunEnd gives, and the last-resort
// end when memory runs out.

#include <cstdint>
#include <string_view>

#include "driver/end_tunes.h"
#include "driver/run_end.h"
#include "platform/system.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/program_output.h"
#include "services/trace.h"

namespace tessaryn {

// The process's exit status for `end`, under the exit-code rules (the
// new-mail-count behaviour reports codes outside 0 to 150 as 0), after the
// trace line and the pauses -a and -p ask for. --version and --help end with
// 0 and none of these.
int exitStatus(const RunEnd& end, const Options& options, ConsoleOutput& out, Trace& trace);

// What a run that fails inside ends through: the error line's output, the
// options, console and trace that exitStatus reads, the system that ends
// the process, and the tunes (none when null).
struct InternalErrorEnd {
  ProgramOutput& output;
  const Options& options;
  ConsoleOutput& out;
  Trace& trace;
  platform::System& system;
  EndTunes* tunes = nullptr;
};

// reportInternalError, the internal-error tune (even under -q), then ends
// the process with exit code 233 as exitStatus would. Only the handler of
// exhausted memory ends the run so.
[[noreturn]] void failInternal(std::string_view text, const InternalErrorEnd& end);

// While it lives, a memory request that cannot be met ends the run through
// failInternal with "Heap Error" (exit code 233); everything given must
// outlive it. One at a time.
class HeapErrorHandler {
 public:
  HeapErrorHandler(ProgramOutput& output, const Options& options, ConsoleOutput& out, Trace& trace,
                   platform::System& system, EndTunes* tunes = nullptr);
  ~HeapErrorHandler();
  HeapErrorHandler(const HeapErrorHandler&) = delete;
  HeapErrorHandler& operator=(const HeapErrorHandler&) = delete;
};

}  // namespace tessaryn
