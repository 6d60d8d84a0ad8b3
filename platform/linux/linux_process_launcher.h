#pragma once
// Query programs on Linux. The program is started directly (posix_spawn, no
// shell), its command tail split into arguments (queryProgramArguments), so
// no text in the tail can ever become a command. The answer buffer is an
// unlinked memory file that the child finds open for writing on descriptor
// kAnswerDescriptor; the child inherits nothing else but 0, 1 and 2.

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_names.h"
#include "platform/process_launcher.h"

namespace tessaryn::platform {

// The descriptor of the answer buffer in the child: the number its command
// line carries where a DOS program is given the buffer's address.
inline constexpr int kAnswerDescriptor = 3;

class LinuxProcessLauncher : public ProcessLauncher {
 public:
  // Program paths are DOS paths, resolved to the host through `files`. The
  // arguments reach the child in the host's character set, and its answer is
  // read back into the code page, as `text` converts them (bytes by default).
  explicit LinuxProcessLauncher(FileSystem& files, HostNames text = {})
      : files_(files), text_(text) {}

  std::unique_ptr<AnswerBuffer> createAnswerBuffer(std::size_t size, dos::DosError& error) override;
  dos::DosError run(std::string_view program, std::string_view commandTail,
                    const AnswerBuffer& answer) override;

 private:
  FileSystem& files_;
  HostNames text_;
};

// The DOS error that stands for a failed start with the host error `hostError`
// (an errno value): 2 missing, 3 path not found, 4 too many files, 5 no
// permission, 8 no memory, 11 not an executable; 31 for anything else.
dos::DosError dosErrorOfStart(int hostError);

}  // namespace tessaryn::platform
