/*
 * Turns a configured program name into one child run and one text answer. The answer buffer is
 * made first, because the command tail carries its address, and it is held until the text has been
 * read out of it. Failures to make the buffer and to start the program share one error variable
 * and one report, and a trace line closes both good and failed runs.
 */
#include "mailbox/query_program.h"

#include <string>

#include "services/internal_error.h"
#include "services/text.h"

namespace tessaryn {

namespace {
constexpr std::size_t kProgramPathWidth = 79;
}

std::string runQueryProgram(const QueryProgramServices& services, std::string_view program,
                            std::string_view arguments, std::string_view fallback) {
  const std::string path = removeBlanks(cutTo(program, kProgramPathWidth));
  if (path.empty()) return std::string(fallback);

  dos::DosError error = dos::kSuccess;
  std::string answer;
  if (auto buffer = services.processes.createAnswerBuffer(kAnswerBufferSize, error)) {
    const std::string tail = std::string(arguments) + " " + std::to_string(buffer->address()) +
                             " " + std::to_string(kAnswerBufferSize);
    services.console.releaseTerminal();
    error = services.processes.run(path, tail, *buffer);
    services.console.reclaimTerminal();
    // A program not found because its drive is not mapped: the lookup of
    // its path was the start's last failure.
    const platform::HostFailure failure = services.diagnostics.reasons().lastFailure();
    if (error == dos::kFileNotFound && failure.unmappedDrive != 0)
      services.diagnostics.reportFailure("cannot start the query program " + path, failure);
    // Without a NUL, find gives npos and substr takes the whole contents, leaving cutTo to bound
    // the answer.
    const std::string contents = buffer->contents();
    answer = cutTo(contents.substr(0, contents.find('\0')), kAnswerBufferSize);
  }
  if (error != dos::kSuccess)
    reportInternalError(services.output, "DOSERROR=" + std::to_string(error) + ": " + path);
  services.trace.line("# " + path + "->" + answer);
  return answer;
}

}  // namespace tessaryn
