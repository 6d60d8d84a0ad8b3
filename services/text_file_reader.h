#pragma once
// Reading a DOS text file (a descriptor, a switch file, a list file) line by
// line through the platform's file system. Lines end with CR LF, LF or a lone
// CR; a Ctrl-Z ends the file, as DOS editors write it. A line longer than the
// caller's limit is cut and the rest of it skipped, so no line, however long,
// costs more than the limit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/open_file.h"

namespace tessaryn {

class TextFileReader {
 public:
  explicit TextFileReader(platform::FileSystem& files) : files_(files) {}
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Opens the file read-only in the deny-none sharing mode; the DOS error of
  // the open (kSuccess when it opened).
  dos::DosError open(std::string_view path);
  // Reads the file `name` of the held directory instead (HeldDirectory::open,
  // on the reader's file system).
  dos::DosError openIn(platform::HeldDirectory& directory, std::string_view name);
  // The next line without its line end, cut to `limit` characters; false at
  // the end of the file (or at a read error).
  bool nextLine(std::string& line, std::size_t limit);

 private:
  // The next byte, or -1 at the end.
  int nextByte();

  platform::FileSystem& files_;
  platform::OpenFile file_;  // only read: it closes itself
  bool atEnd_ = false;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t filled_ = 0;
  bool lastBlock_ = false;  // what the buffer holds ends the file
  std::size_t position_ = 0;
};

}  // namespace tessaryn
