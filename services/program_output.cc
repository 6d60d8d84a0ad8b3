#include "services/program_output.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace tessaryn {

using dos::DosError;

void ProgramOutput::closeFile() {
  // A close that fails has no one left to tell: the output was that file,
  // and each write to it has reported its own failure.
  static_cast<void>(file_.close());
}

void ProgramOutput::useStandardOutput() {
  closeFile();
  target_ = Target::StandardOutput;
}

void ProgramOutput::useScreen() {
  closeFile();
  target_ = Target::Screen;
}

DosError ProgramOutput::useFile(std::string_view path, bool append) {
  auto& files = platform_.files;
  platform::OpenFile file;
  DosError error = dos::kFileNotFound;
  if (append)
    error = platform::openFile(files, path, platform::FileAccess::Write,
                               platform::FileSharing::DenyWrite, file);
  if (error == dos::kSuccess) {
    std::int64_t end = 0;
    // A file that cannot be appended to is closed unwritten, when `file` goes.
    error = file.seek(0, platform::SeekOrigin::End, end);
  } else if (error == dos::kFileNotFound || !append) {
    error = platform::createFile(files, path, platform::FileSharing::DenyWrite, file);
  }
  if (error != dos::kSuccess) return error;
  closeFile();
  target_ = Target::File;
  file_ = std::move(file);
  return dos::kSuccess;
}

bool ProgramOutput::write(std::string_view bytes) { return writeAll(bytes) == dos::kSuccess; }

DosError ProgramOutput::writeAll(std::string_view bytes) {
  switch (target_) {
    case Target::StandardOutput: platform_.console.writeStandardOutput(bytes); return dos::kSuccess;
    case Target::Screen: platform_.console.writeScreen(bytes); return dos::kSuccess;
    case Target::File: {
      std::string encoded = platform_.console.encode(bytes);
      std::size_t written = 0;
      auto data = std::span(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size());
      if (const DosError error = file_.write(data, written)) return error;
      return written == encoded.size() ? dos::kSuccess : dos::kWriteFault;
    }
  }
  return dos::kWriteFault;
}

void ProgramOutput::writeLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  write(line);
}

}  // namespace tessaryn
