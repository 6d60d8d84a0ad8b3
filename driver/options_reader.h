#pragma once
// Reading the run mode, the option file and the command line, and
// establishing the user the run is made for.

#include <string_view>

#include "driver/run.h"
#include "noticeboards/selection.h"

namespace tessaryn {

// Fills run.options. May end the run: the usage screen (exit code 200) or
// "Illegal Username" (exit code 222).
void readOptions(Run& run, Selection& selection);

// Applies one option text; `index` is 0 for a line of the option file and 1
// upwards for command-line parameters.
class OptionParser;

}  // namespace tessaryn
