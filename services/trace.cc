/*
 * Forwards trace text to the program output, or drops it while the trace is off.
 */
#include "services/trace.h"

#include "services/text.h"

namespace tessaryn {

void Trace::line(std::string_view text) {
  if (on_) output_.writeLine(shownText(text));
}

void Trace::text(std::string_view piece) {
  if (on_) output_.write(shownText(piece));
}

void Trace::endLine() {
  // Written past shownText, which changes control characters.
  if (on_) output_.write("\n");
}

}  // namespace tessaryn
