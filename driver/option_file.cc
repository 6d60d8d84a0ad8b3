/*
 * Splits a text file into lines byte by byte over 512-byte reads. The partial line and the CR flag
 * live outside the read loop, so a line or a CR LF pair may straddle two reads.
 */
#include "driver/option_file.h"

#include <array>
#include <cstdint>
#include <string>

namespace tessaryn {

namespace {
constexpr char kCtrlZ = 0x1A;
}

platform::DosError readOptionFile(platform::FileSystem& files, std::string_view path,
                                  const std::function<void(std::string_view)>& onLine) {
  platform::FileHandle handle = -1;
  platform::DosError error =
      files.open(path, platform::FileAccess::Read, platform::FileSharing::DenyNone, handle);
  if (error != platform::dos::kSuccess) return error;

  std::string line;
  bool lineOpen = false;     // bytes (or an empty line's start) seen since the last line end
  bool afterCr = false;      // an LF right after a CR belongs to the same line end
  bool endOfText = false;
  std::array<std::uint8_t, 512> buffer{};
  while (!endOfText) {
    std::size_t count = 0;
    // A failed read leaves the loop just as the end of the file does, so an open last line is
    // still handed on and the handle closed.
    if (files.read(handle, buffer, count) != platform::dos::kSuccess || count == 0) break;
    for (std::size_t i = 0; i < count; ++i) {
      char c = static_cast<char>(buffer[i]);
      if (c == '\n' && afterCr) {
        afterCr = false;
        continue;
      }
      afterCr = c == '\r';
      if (c == kCtrlZ) {
        endOfText = true;
        break;
      }
      if (c == '\r' || c == '\n') {
        onLine(line);
        line.clear();
        lineOpen = false;
        continue;
      }
      lineOpen = true;
      // Bytes past the limit are dropped while the line stays open until its own line end.
      if (line.size() < kMaxOptionLine) line += c;
    }
  }
  if (lineOpen) onLine(line);
  files.close(handle);
  return platform::dos::kSuccess;
}

}  // namespace tessaryn
