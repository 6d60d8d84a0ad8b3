#pragma once
// The program's last-resort error line.

#include <string_view>

#include "services/program_output.h"

namespace tessaryn {

// Writes "+++ internal error: " and the text to the program output, directly:
// no conversion, no paging, not silenced by -o; its control characters as
// shownText shows them (it may name a path from outside).
void reportInternalError(ProgramOutput& output, std::string_view text);

}  // namespace tessaryn
