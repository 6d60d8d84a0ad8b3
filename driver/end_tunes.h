#pragma once
// The tunes the ends of a run play: the found-tune, the illegal-user tune and
// the internal-error tune, each played to its end on the run's tune player,
// with a trace line that names the speaker. The tune is the end of the run:
// what the run has written is out before it plays, so the user reads the
// result while it sounds.

#include "driver/run_end.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "services/options.h"
#include "services/trace.h"
#include "sound/tune_player.h"

namespace tessaryn {

class EndTunes {
 public:
  EndTunes(TunePlayer& player, const platform::Speaker& speaker, platform::Console& console,
           Trace& trace)
      : player_(player), speaker_(speaker), console_(console), trace_(trace) {}

  // Before exit code 233 (an internal error), even under -q.
  void playInternalErrorTune();
  // The tune the end calls for, unless -q: the found-tune for a count above
  // 0, the illegal-user tune before exit code 222 (no user name); none for
  // the other ends.
  void playFor(const RunEnd& end, const Options& options);

 private:
  void play(std::string_view tune);

  TunePlayer& player_;
  const platform::Speaker& speaker_;
  platform::Console& console_;
  Trace& trace_;
};

}  // namespace tessaryn
