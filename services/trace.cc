/*
 * Passes trace text to the program output while the trace is on and drops it otherwise.
 */
#include "services/trace.h"

namespace tessaryn {

void Trace::line(std::string_view text) {
  if (on_) output_.writeLine(text);
}

void Trace::text(std::string_view piece) {
  if (on_) output_.write(piece);
}

void Trace::endLine() {
  if (on_) output_.write("\n");
}

}  // namespace tessaryn
