/*
 * Chooses a tune from the reason and code a run ended with, and sends each one through a single
 * path that traces, flushes and then plays.
 */
#include "driver/end_tunes.h"

#include <string>

#include "sound/tunes.h"

namespace tessaryn {

void EndTunes::playInternalErrorTune() { play(kInternalErrorTune); }

void EndTunes::playFor(const RunEnd& end, const Options& options) {
  if (options.quiet) return;
  if (end.reason == RunEndReason::Finished && end.code > 0) play(kFoundTune);
  if (end.reason == RunEndReason::IllegalUser) play(kIllegalUserTune);
}

void EndTunes::play(std::string_view tune) {
  // Written before the flush, so that the flush carries this line out too.
  trace_.line("# Speaker=" + speaker_.description());
  console_.flushStandardOutput();
  player_.playTune(tune);
}

}  // namespace tessaryn
