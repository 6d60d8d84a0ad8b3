#include "driver/exit.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "services/internal_error.h"

namespace tessaryn {

namespace {

// std::set_new_handler takes a plain function, so the handler reaches what it
// reports through these pointers, set once before the main
// sequence. A block of memory is kept back so that the error line can still
// be written once the heap is exhausted.
struct HeapErrorContext {
  ProgramOutput* output = nullptr;
  const Options* options = nullptr;
  ConsoleOutput* out = nullptr;
  Trace* trace = nullptr;
  platform::System* system = nullptr;
  EndTunes* tunes = nullptr;
  std::unique_ptr<char[]> reserve;
};
HeapErrorContext& heapErrorContext() {
  static HeapErrorContext context;
  return context;
}
constexpr std::size_t kReserveBytes = 64 * 1024;

void onHeapExhausted() {
  HeapErrorContext& context = heapErrorContext();
  context.reserve.reset();
  // A second failure while reporting the first must not come back here.
  std::set_new_handler(nullptr);
  if (context.system == nullptr) std::abort();
  failInternal("Heap Error", InternalErrorEnd{*context.output, *context.options, *context.out,
                                              *context.trace, *context.system, context.tunes});
}

}  // namespace

int exitStatus(const RunEnd& end, const Options& options, ConsoleOutput& out, Trace& trace) {
  if (end.reason == RunEndReason::VersionShown || end.reason == RunEndReason::HelpShown) return 0;
  std::int16_t code = end.code;
  if (options.skelmorCompat && (code < 0 || code > 150)) code = 0;
  trace.line("# ERRORLEVEL=" + std::to_string(code));
  if (options.pauseAlways) out.waitForKey();
  if (options.pauseIfFound && code > 0 && code < 150) out.waitForKey();
  // Only the low 8 bits reach the operating system: -1 gives 255.
  return code & 0xFF;
}

void failInternal(std::string_view text, const InternalErrorEnd& end) {
  reportInternalError(end.output, text);
  if (end.tunes != nullptr) end.tunes->playInternalErrorTune();
  end.system.exitProcess(exitStatus(RunEnd{RunEndReason::InternalError, kExitInternalError},
                                    end.options, end.out, end.trace));
  // A System's exitProcess does not return (called through the interface, the
  // compiler cannot see that); one that did must not let the run go on.
  std::abort();
}

HeapErrorHandler::HeapErrorHandler(ProgramOutput& output, const Options& options,
                                   ConsoleOutput& out, Trace& trace, platform::System& system,
                                   EndTunes* tunes) {
  HeapErrorContext& context = heapErrorContext();
  context.output = &output;
  context.options = &options;
  context.out = &out;
  context.trace = &trace;
  context.system = &system;
  context.tunes = tunes;
  // Room the allocator hands out again once it is freed; never written.
  context.reserve = std::make_unique_for_overwrite<char[]>(kReserveBytes);
  std::set_new_handler(onHeapExhausted);
}

HeapErrorHandler::~HeapErrorHandler() {
  // What the handler reached goes with the run; a later failure is the
  // library's own again.
  std::set_new_handler(nullptr);
  heapErrorContext() = HeapErrorContext{};
}

}  // namespace tessaryn
