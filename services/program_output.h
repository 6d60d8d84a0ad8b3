#pragma once
// The program output: the one channel that normal lines and trace lines are
// written to. It is the standard output, or with the trace option the screen
// itself or a trace file. Bytes are in the console's code page.

#include <string_view>

#include "platform/open_file.h"
#include "platform/platform.h"

namespace tessaryn {

class ProgramOutput {
 public:
  explicit ProgramOutput(platform::Platform& platform) : platform_(platform) {}

  void useStandardOutput();
  void useScreen();
  // Makes the file the program output: created (or emptied), or with
  // `append` opened at its end and created when missing. On failure the
  // output is left as it was and the DOS error is returned.
  dos::DosError useFile(std::string_view path, bool append);

  // Writes bytes; false when they could not all be written.
  bool write(std::string_view bytes);
  // The same, with the DOS error of a write that failed (kWriteFault for
  // one that wrote fewer bytes without an error).
  dos::DosError writeAll(std::string_view bytes);
  void writeLine(std::string_view text);

 private:
  enum class Target { StandardOutput, Screen, File };
  void closeFile();

  platform::Platform& platform_;
  Target target_ = Target::StandardOutput;
  platform::OpenFile file_;
};

}  // namespace tessaryn
