/*
 * Writes the line in three pieces; only the given text goes through shownText.
 */
#include "services/internal_error.h"

#include "services/text.h"

namespace tessaryn {

void reportInternalError(ProgramOutput& output, std::string_view text) {
  output.write("+++ internal error: ");
  output.write(shownText(text));
  output.write("\n");
}

}  // namespace tessaryn
