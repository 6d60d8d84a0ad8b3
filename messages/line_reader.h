#pragma once
// Reading a message file line by line through one buffer that is refilled in
// place, the unread tail moved to its front first. Lines end at LF; carriage
// returns before the LF are dropped. A line holds at most 254 characters: a
// longer one comes out in pieces of 254, and the character after each piece
// is consumed as if it ended the line (so every 255th character is lost).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/open_file.h"

namespace tessaryn {

class LineReader {
 public:
  static constexpr std::size_t kMinBufferSize = 500;
  static constexpr std::size_t kMaxLine = 254;

  // Opens the file read-only with `sharing` and reads its first buffer.
  // Null when `bufferSize` is below kMinBufferSize or the file cannot be
  // opened; nothing is left open then.
  static std::unique_ptr<LineReader> open(platform::FileSystem& files, std::string_view path,
                                          std::size_t bufferSize, platform::FileSharing sharing);
  // Opens a message file (FileSystem::openMessage) and reads its first
  // buffer; null as open() is.
  static std::unique_ptr<LineReader> openMessage(platform::FileSystem& files,
                                                 std::string_view path, std::size_t bufferSize);
  // A reader of the message file at `path` whose first buffer, `firstBytes`
  // (at most `bufferSize` of them), was read ahead: the file itself is opened
  // (openMessage) only when more than those is wanted, and read on from
  // where they end. Null when `bufferSize` is below kMinBufferSize.
  static std::unique_ptr<LineReader> withFirstBuffer(platform::FileSystem& files,
                                                     std::string_view path, std::size_t bufferSize,
                                                     std::span<const std::uint8_t> firstBytes);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its LF and the carriage returns at its end; empty
  // at the end of the data.
  std::string readLine();
  // True when every byte of the file has been handed out. A read that
  // returns less than asked counts as the end of the file; when the data
  // handed out ends with a full buffer, one more read finds out.
  bool atEnd();

  // Bytes read from the file so far.
  std::uint32_t bytesRead() const { return bytesRead_; }

 private:
  LineReader(platform::OpenFile file, std::size_t bufferSize);
  static std::unique_ptr<LineReader> readFirstBuffer(platform::OpenFile file,
                                                     std::size_t bufferSize);
  // Opens the file of a reader made withFirstBuffer, at the first byte not
  // yet read; false when it cannot.
  bool openRest();

  // Makes sure at least `wanted` unread bytes are in the buffer where the
  // file still has them.
  void refillBuffer(std::size_t wanted);
  std::string_view readUntil(std::uint8_t delimiter);
  std::size_t unread() const { return filled_ - position_; }

  platform::OpenFile file_;  // only read: it closes itself
  // For a reader made withFirstBuffer: where to open the rest.
  platform::FileSystem* restFiles_ = nullptr;
  std::string restPath_;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;  // index of the next unread byte; unread are [position_, filled_)
  std::size_t filled_ = 0;
  std::uint32_t bytesRead_ = 0;
};

}  // namespace tessaryn
