/*
 * Writes the line in three pieces and ignores each write's result.
 */
#include "services/internal_error.h"

namespace tessaryn {

void reportInternalError(ProgramOutput& output, std::string_view text) {
  output.write("+++ internal error: ");
  output.write(text);
  output.write("\n");
}

}  // namespace tessaryn
