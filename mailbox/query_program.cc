/*
 * Runs a query program and fetches its answer. The program learns the buffer's address and size
 * from its command tail; a failure to make the buffer or to start the program ends up in one
 * `error`, reported after both steps.
 */
#include "mailbox/query_program.h"

#include <string>

#include "services/internal_error.h"
#include "services/text.h"

namespace tessaryn {

namespace {
constexpr std::size_t kProgramPathWidth = 79;
}

std::string runQueryProgram(platform::ProcessLauncher& processes, platform::Console& console,
                            ProgramOutput& output, Trace& trace, std::string_view program,
                            std::string_view arguments, std::string_view fallback) {
  // Cut first, then freed of blanks, so blanks count towards the 79 characters.
  const std::string path = removeBlanks(cutTo(program, kProgramPathWidth));
  if (path.empty()) return std::string(fallback);

  dos::DosError error = dos::kSuccess;
  std::string answer;
  if (auto buffer = processes.createAnswerBuffer(kAnswerBufferSize, error)) {
    const std::string tail = std::string(arguments) + " " + std::to_string(buffer->address()) +
                             " " + std::to_string(kAnswerBufferSize);
    // The terminal must be released before the child starts and is reclaimed whether or not the
    // start succeeded.
    console.releaseTerminal();
    error = processes.run(path, tail, *buffer);
    console.reclaimTerminal();
    const std::string contents = buffer->contents();
    // Without a NUL, find gives npos and substr keeps the whole buffer.
    answer = cutTo(contents.substr(0, contents.find('\0')), kAnswerBufferSize);
  }
  if (error != dos::kSuccess)
    reportInternalError(output, "DOSERROR=" + std::to_string(error) + ": " + path);
  trace.line("# " + path + "->" + answer);
  return answer;
}

}  // namespace tessaryn
