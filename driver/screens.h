#pragma once
// The program's two fixed screens: the header above every run's output, and
// the usage screen of option -? (and -h).

#include <string>

#include "driver/run_end.h"
#include "nls/nls.h"
#include "platform/console.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/program_output.h"
#include "services/user.h"

namespace tessaryn {

inline constexpr const char* kProgramVersion = "2.20";

// The blank line, the title with version and credit, and (outside the expiry
// mode) the "for user" line; a user name of exactly "%" prints a blank line
// in its place.
void printHeader(ConsoleOutput& out, const Catalogue& catalogue, Nls& nls, const Options& options,
                 const User& user);

// Clears the screen and shows the usage screen of the mode, paged to the
// screen's height (which it sets in `options`, with -o undone); the run
// ends with exit code 200.
RunEnd showUsage(ConsoleOutput& out, const Catalogue& catalogue, Nls& nls,
                 platform::Console& console, Options& options);

// --help: the whole text of the mode's usage screen on the program output,
// without pages (no prompt, no key wait) and without clearing the screen,
// so that it can be read in a pager or a pipe; the run ends with exit code 0.
RunEnd showHelp(ConsoleOutput& out, const Catalogue& catalogue, Nls& nls, Options& options);

// Writes "tessaryn" and the version as one line (option --version); the run
// ends with exit code 0.
RunEnd showVersion(ProgramOutput& output);

// The credit shown in the title, ready for the header's own output
// conversion whatever the source alphabet of the chosen language.
std::string creditText(Nls& nls);

}  // namespace tessaryn
