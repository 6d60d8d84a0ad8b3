#pragma once
// Query programs on Windows, started through CreateProcessW; a .bat or .cmd
// through the system's own cmd.exe (/d /s /c), never through COMSPEC or a
// search along PATH. The command tail is split into arguments as on Linux
// (queryProgramArguments: the user's name is one), each quoted for the
// child's command line, so no text in the tail can become a command; for a
// batch file an argument that cmd.exe would still expand ("%", a quote, a
// control character) refuses the start (kAccessDenied). The answer buffer
// is a temporary file, zero-filled, that the child inherits: the number its
// command line carries is the file's handle. A batch file, which cannot
// write to a handle by its number, has the buffer as its standard output
// and answers with the first line it writes there. The child's answer is
// read back as the code page's bytes, as a DOS program writes them. The
// program waits for the child's end.

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_names.h"
#include "platform/process_launcher.h"

namespace tessaryn::platform {

class WindowsProcessLauncher final : public ProcessLauncher {
 public:
  WindowsProcessLauncher(FileSystem& files, HostNames text) : files_(files), text_(text) {}

  std::unique_ptr<AnswerBuffer> createAnswerBuffer(std::size_t size, dos::DosError& error) override;
  dos::DosError run(std::string_view program, std::string_view commandTail,
                    const AnswerBuffer& answer) override;

 private:
  FileSystem& files_;
  HostNames text_;
};

// `argument` quoted as CommandLineToArgvW and the C runtime read it back.
std::wstring quotedArgument(std::wstring_view argument);

}  // namespace tessaryn::platform
