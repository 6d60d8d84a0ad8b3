#include "driver/end_tunes.h"

#include <string>

#include "sound/tunes.h"

namespace tessaryn {

void EndTunes::playFoundTune(const Options& options) {
  if (!options.quiet) play(kFoundTune);
}

void EndTunes::playIllegalUserTune(const Options& options) {
  if (!options.quiet) play(kIllegalUserTune);
}

void EndTunes::playInternalErrorTune() { play(kInternalErrorTune); }

void EndTunes::playFor(const RunEnd& end, const Options& options) {
  if (end.reason == RunEndReason::Finished && end.code > 0) playFoundTune(options);
  if (end.reason == RunEndReason::IllegalUser) playIllegalUserTune(options);
}

void EndTunes::play(std::string_view tune) {
  trace_.line("# Speaker=" + speaker_.description());
  console_.flushStandardOutput();
  player_.playTune(tune);
}

}  // namespace tessaryn
