#pragma once
// The site's query programs: a program of the site's own, run as a child,
// answers one question (the user's name, or the user's new-mail directory) by
// writing a NUL-ended text into an answer buffer that its command line tells
// it about.

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/process_launcher.h"
#include "services/diagnostics.h"
#include "services/program_output.h"
#include "services/trace.h"

namespace tessaryn {

inline constexpr std::size_t kAnswerBufferSize = 255;

// What a query program runs with, and where a failure to start it goes.
struct QueryProgramServices {
  platform::ProcessLauncher& processes;
  platform::Console& console;
  ProgramOutput& output;
  Trace& trace;
  Diagnostics& diagnostics;
};

// Runs `program` (its first 79 characters, blanks and tabs removed) with the
// command tail `arguments` + " " + the buffer's number + " 255", and returns
// the answer: the buffer's text before its first NUL, at most 255
// characters. Without a program, returns `fallback` and runs nothing. A
// program that cannot be started gives the internal-error line
// "DOSERROR=n: path" and an empty answer; the run goes on. One on a drive
// that nothing maps is named on the standard error too, with the drive. The
// terminal is handed back to the child while it runs.
std::string runQueryProgram(const QueryProgramServices& services, std::string_view program,
                            std::string_view arguments, std::string_view fallback);

}  // namespace tessaryn
