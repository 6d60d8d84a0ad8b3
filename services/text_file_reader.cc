#include "services/text_file_reader.h"

namespace tessaryn {

namespace {
constexpr int kCtrlZ = 0x1A;
}

dos::DosError TextFileReader::open(std::string_view path) {
  static_cast<void>(file_.close());  // only read: nothing to lose
  platform::FileHandle handle = -1;
  const dos::DosError error = files_.openToRead(path, handle);
  if (error == dos::kSuccess) file_ = platform::OpenFile(files_, handle);
  atEnd_ = !file_.isOpen();
  filled_ = position_ = 0;
  lastBlock_ = false;
  return error;
}

dos::DosError TextFileReader::openIn(platform::HeldDirectory& directory, std::string_view name) {
  platform::FileHandle handle = -1;
  platform::FileIdentity identity;
  dos::DosError error = directory.open(name, handle, identity);
  if (error == dos::kSuccess) file_ = platform::OpenFile(files_, handle);
  atEnd_ = !file_.isOpen();
  filled_ = position_ = 0;
  lastBlock_ = false;
  return error;
}

int TextFileReader::nextByte() {
  if (atEnd_) return -1;
  if (position_ == filled_) {
    if (lastBlock_) {
      atEnd_ = true;
      return -1;
    }
    std::size_t count = 0;
    if (file_.read(buffer_, count) != dos::kSuccess || count == 0) {
      atEnd_ = true;
      return -1;
    }
    filled_ = count;
    position_ = 0;
    // A read fills the buffer unless the file ends first: one read fewer
    // for a file smaller than the buffer, as most are.
    lastBlock_ = count < buffer_.size();
  }
  int byte = buffer_[position_++];
  if (byte == kCtrlZ) {
    atEnd_ = true;
    return -1;
  }
  return byte;
}

bool TextFileReader::nextLine(std::string& line, std::size_t limit) {
  line.clear();
  int byte = nextByte();
  if (byte < 0) return false;
  while (byte >= 0 && byte != '\n' && byte != '\r') {
    if (line.size() < limit) line += static_cast<char>(byte);
    byte = nextByte();
  }
  if (byte == '\r') {
    // CR LF is one line end; a lone CR ends the line by itself.
    int after = nextByte();
    // The byte after a lone CR belongs to the next line. Stepping back works even after a refill,
    // as position_ is then 1.
    if (after >= 0 && after != '\n') --position_;
  }
  return true;
}

}  // namespace tessaryn
