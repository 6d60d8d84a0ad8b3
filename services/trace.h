#pragma once
// The trace: diagnostic lines beginning with "#", written to the program
// output only when the trace option is on. Trace text is written without
// alphabet conversion or paging, and is not silenced by -o; as it carries
// names and paths from outside, its control characters are shown as
// shownText shows them (services/text.h).

#include <string_view>

#include "services/program_output.h"

namespace tessaryn {

class Trace {
 public:
  explicit Trace(ProgramOutput& output) : output_(output) {}

  bool on() const { return on_; }
  void setOn(bool on) { on_ = on; }

  // One whole line.
  void line(std::string_view text);
  // A piece of a line that later pieces continue; endLine() closes it.
  void text(std::string_view piece);
  void endLine();

 private:
  ProgramOutput& output_;
  bool on_ = false;
};

}  // namespace tessaryn
