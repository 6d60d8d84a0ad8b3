#pragma once
// Faults that the program output cannot show (a read status that could not
// be saved, a message that could not be deleted, a root that does not exist,
// a trace file or sound device that could not be opened) get one line each
// on the standard error: "tessaryn: <what>: <why>". The standard output and
// the exit code stay as they are. Texts are in the console's code page.

#include <string_view>

#include "platform/console.h"

namespace tessaryn {

class Diagnostics {
 public:
  explicit Diagnostics(platform::Console& console) : console_(console) {}

  // `what` names the thing that failed (with its path), `why` the reason.
  void report(std::string_view what, std::string_view why);
  int reported() const { return reported_; }

 private:
  platform::Console& console_;
  int reported_ = 0;
};

}  // namespace tessaryn
