#include "driver/exit.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "services/internal_error.h"

namespace tessaryn {

namespace {

// std::set_new_handler takes a plain function, so the handler finds its run
// through this one pointer, set once before the main sequence. A block of
// memory is kept back so that the error line can still be written once the
// heap is exhausted.
struct HeapErrorContext {
  Run* run = nullptr;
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
  if (context.run == nullptr) std::abort();
  failInternal(*context.run, "Heap Error");
}

}  // namespace

void exitWithCode(Run& run, std::int16_t code) {
  if (run.options.skelmorCompat && (code < 0 || code > 150)) code = 0;
  run.trace.line("# ERRORLEVEL=" + std::to_string(code));
  if (run.options.pauseAlways) run.out.waitForKey();
  if (run.options.pauseIfFound && code > 0 && code < 150) run.out.waitForKey();
  // Only the low 8 bits reach the operating system: -1 gives 255.
  run.platform.system.exitProcess(code & 0xFF);
  std::abort();  // not reached: exitProcess does not return
}

void failInternal(Run& run, std::string_view text) {
  reportInternalError(run.programOutput, text);
  // The error tune "t300o3 f8 n0 f8" plays here, even under -q.
  exitWithCode(run, kExitInternalError);
}

void rejectUser(Run& run) {
  // The tune "t200o1f8d4c<1" plays here unless -q.
  exitWithCode(run, kExitIllegalUser);
}

void installHeapErrorHandler(Run& run) {
  HeapErrorContext& context = heapErrorContext();
  context.run = &run;
  context.reserve = std::make_unique<char[]>(kReserveBytes);
  std::set_new_handler(onHeapExhausted);
}

}  // namespace tessaryn
