#pragma once
// Starting the site's query programs. A query program answers by writing a
// NUL-ended text into a buffer that it is told about on its command line.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/dos_error.h"

namespace tessaryn::platform {

// A zero-filled buffer that a child program can write its answer into.
class AnswerBuffer {
 public:
  virtual ~AnswerBuffer() = default;
  // The number the child is given to find the buffer by (on DOS its address;
  // on Linux the number of the descriptor the child finds it open on).
  virtual std::int32_t address() const = 0;
  // The buffer's bytes as the child left them (all of them, NULs included).
  virtual std::string contents() const = 0;
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // A buffer of `size` zero bytes; null with `error` set when none can be made.
  virtual std::unique_ptr<AnswerBuffer> createAnswerBuffer(std::size_t size,
                                                           dos::DosError& error) = 0;
  // Runs `program` (a DOS path naming the executable itself: no command
  // interpreter, no search along PATH) with `commandTail` split into its
  // arguments (queryProgramArguments: the user's name stays one argument),
  // lets it reach `answer`, and waits for its end.
  // The result is the DOS error of the start (kFileNotFound, kAccessDenied,
  // kNotEnoughMemory, kBadFormat, ...; kFileNotFound too for a program on a
  // drive that nothing maps, which is then the latest host failure,
  // HostFailure::unmappedDrive), kSuccess once it ran; its exit code
  // is not looked at. `answer` must come from this launcher.
  virtual dos::DosError run(std::string_view program, std::string_view commandTail,
                            const AnswerBuffer& answer) = 0;
};

}  // namespace tessaryn::platform
