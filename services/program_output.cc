#include "services/program_output.h"

#include <cstdint>
#include <span>
#include <string>

namespace tessaryn {

using platform::DosError;

void ProgramOutput::closeFile() {
  if (target_ == Target::File) platform_.files.close(file_);
  file_ = -1;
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
  platform::FileHandle handle = -1;
  DosError error = platform::dos::kFileNotFound;
  if (append) error = files.open(path, platform::FileAccess::Write, platform::FileSharing::DenyWrite, handle);
  if (error == platform::dos::kSuccess) {
    std::int64_t end = 0;
    error = files.seek(handle, 0, platform::SeekOrigin::End, end);
    if (error != platform::dos::kSuccess) files.close(handle);
  } else if (error == platform::dos::kFileNotFound || !append) {
    error = files.create(path, platform::FileSharing::DenyWrite, handle);
  }
  if (error != platform::dos::kSuccess) return error;
  closeFile();
  target_ = Target::File;
  file_ = handle;
  return platform::dos::kSuccess;
}

bool ProgramOutput::write(std::string_view bytes) {
  switch (target_) {
    case Target::StandardOutput:
      platform_.console.writeStandardOutput(bytes);
      return true;
    case Target::Screen:
      platform_.console.writeScreen(bytes);
      return true;
    case Target::File: {
      std::string encoded = platform_.console.encode(bytes);
      std::size_t written = 0;
      auto data = std::span(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size());
      return platform_.files.write(file_, data, written) == platform::dos::kSuccess &&
             written == encoded.size();
    }
  }
  return false;
}

void ProgramOutput::writeLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  write(line);
}

}  // namespace tessaryn
