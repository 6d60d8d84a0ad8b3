#include "driver/exit.h"

#include <cstdlib>
#include <string>

namespace tessaryn {

void exitWithCode(Run& run, std::int16_t code) {
  if (run.options.skelmorCompat && (code < 0 || code > 150)) code = 0;
  run.trace.line("# ERRORLEVEL=" + std::to_string(code));
  if (run.options.pauseAlways) run.out.waitForKey();
  if (run.options.pauseIfFound && code > 0 && code < 150) run.out.waitForKey();
  run.platform.system.exitProcess(code & 0xFF);
  std::abort();  // not reached: exitProcess does not return
}

void reportInternalError(Run& run, std::string_view text) {
  run.programOutput.writeLine("+++ internal error: " + std::string(text));
}

void failInternal(Run& run, std::string_view text) {
  reportInternalError(run, text);
  exitWithCode(run, kExitInternalError);
}

void rejectUser(Run& run) { exitWithCode(run, kExitIllegalUser); }

}  // namespace tessaryn
