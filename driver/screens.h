#pragma once
// The program's two fixed screens: the header above every run's output, and
// the usage screen of option -? (and -h).

#include <string>

#include "driver/run.h"

namespace tessaryn {

inline constexpr const char* kProgramVersion = "2.20";

// The blank line, the title with version and credit, and (outside the expiry
// mode) the "for user" line; a user name of exactly "%" prints a blank line
// in its place.
void printHeader(Run& run);

// Clears the screen and shows the usage screen of the mode, paged to the
// screen's height, then ends the run with exit code 200.
[[noreturn]] void showUsage(Run& run);

// Writes "tessaryn" and the version as one line and ends the run with exit
// code 0 (option --version).
[[noreturn]] void showVersion(Run& run);

// The credit shown in the title, ready for the header's own output
// conversion whatever the source alphabet of the chosen language.
std::string creditText(Run& run);

}  // namespace tessaryn
