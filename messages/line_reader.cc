#include "messages/line_reader.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace tessaryn {

namespace {
constexpr std::uint8_t kLineFeed = 10;
constexpr char kCarriageReturn = 13;
// The longest scan is 255 bytes; refilling while fewer than this are unread
// keeps a scan from running into the end of the buffer while the file still
// has data.
constexpr std::size_t kRefillThreshold = 257;
constexpr std::size_t kScanLength = LineReader::kMaxLine + 1;
}  // namespace

std::unique_ptr<LineReader> LineReader::open(platform::FileSystem& files, std::string_view path,
                                             std::size_t bufferSize,
                                             platform::FileSharing sharing) {
  if (bufferSize < kMinBufferSize) return nullptr;
  platform::OpenFile file;
  if (platform::openFile(files, path, platform::FileAccess::Read, sharing, file) !=
      dos::kSuccess)
    return nullptr;
  return readFirstBuffer(std::move(file), bufferSize);
}

std::unique_ptr<LineReader> LineReader::openMessage(platform::FileSystem& files,
                                                    std::string_view path,
                                                    std::size_t bufferSize) {
  if (bufferSize < kMinBufferSize) return nullptr;
  platform::OpenFile file;
  if (platform::openMessageFile(files, path, file) != dos::kSuccess) return nullptr;
  return readFirstBuffer(std::move(file), bufferSize);
}

std::unique_ptr<LineReader> LineReader::withFirstBuffer(platform::FileSystem& files,
                                                        std::string_view path,
                                                        std::size_t bufferSize,
                                                        std::span<const std::uint8_t> firstBytes) {
  if (bufferSize < kMinBufferSize) return nullptr;
  std::unique_ptr<LineReader> reader(new LineReader(platform::OpenFile(), bufferSize));
  const std::size_t count = std::min(firstBytes.size(), bufferSize);
  std::memcpy(reader->buffer_.data(), firstBytes.data(), count);
  reader->filled_ = count;
  reader->bytesRead_ = static_cast<std::uint32_t>(count);
  reader->restFiles_ = &files;
  reader->restPath_ = std::string(path);
  return reader;
}

bool LineReader::openRest() {
  if (!restFiles_) return false;
  platform::FileSystem& files = *restFiles_;
  restFiles_ = nullptr;  // one try
  if (platform::openMessageFile(files, restPath_, file_) != dos::kSuccess) return false;
  std::int64_t position = 0;
  if (file_.seek(bytesRead_, platform::SeekOrigin::Start, position) != dos::kSuccess ||
      position != bytesRead_) {
    static_cast<void>(file_.close());  // only read: nothing to lose
    return false;
  }
  return true;
}

std::unique_ptr<LineReader> LineReader::readFirstBuffer(platform::OpenFile file,
                                                        std::size_t bufferSize) {
  std::unique_ptr<LineReader> reader(new LineReader(std::move(file), bufferSize));
  std::size_t count = 0;
  if (reader->file_.read(reader->buffer_, count) != dos::kSuccess) count = 0;
  reader->filled_ = count;
  reader->bytesRead_ = static_cast<std::uint32_t>(count);
  return reader;
}

LineReader::LineReader(platform::OpenFile file, std::size_t bufferSize)
    : file_(std::move(file)), buffer_(bufferSize) {}

void LineReader::refillBuffer(std::size_t wanted) {
  if (unread() >= wanted) return;
  // A buffer the last read left short already holds the end of the file.
  if (filled_ < buffer_.size()) return;
  const std::size_t tail = unread();
  std::memmove(buffer_.data(), buffer_.data() + position_, tail);
  position_ = 0;
  std::size_t count = 0;
  if ((!file_.isOpen() && !openRest()) ||
      file_.read(std::span(buffer_).subspan(tail), count) != dos::kSuccess)
    count = 0;
  filled_ = tail + count;
  bytesRead_ += static_cast<std::uint32_t>(count);
}

std::string_view LineReader::readUntil(std::uint8_t delimiter) {
  if (unread() < kRefillThreshold) refillBuffer(kRefillThreshold);
  const char* start = reinterpret_cast<const char*>(buffer_.data()) + position_;
  const std::size_t scan = std::min(kScanLength, unread());
  const void* found = std::memchr(start, delimiter, scan);
  if (found) {
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
    position_ += length + 1;
    return {start, length};
  }
  if (scan == kScanLength) {
    // The byte after a full line is taken as its end.
    position_ += kScanLength;
    return {start, kMaxLine};
  }
  position_ = filled_;
  return {start, scan};
}

std::string LineReader::readLine() {
  std::string_view line = readUntil(kLineFeed);
  while (!line.empty() && line.back() == kCarriageReturn) line.remove_suffix(1);
  return std::string(line);
}

bool LineReader::atEnd() {
  if (position_ < filled_) return false;
  // The file's size is not asked for (two more calls for every message);
  // a buffer that the last read left short holds the end of the file.
  if (filled_ == buffer_.size()) refillBuffer(1);
  return position_ >= filled_;
}

}  // namespace tessaryn
