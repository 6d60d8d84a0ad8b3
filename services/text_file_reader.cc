#include "services/text_file_reader.h"

namespace tessaryn {

namespace {
constexpr int kCtrlZ = 0x1A;
}

dos::DosError TextFileReader::open(std::string_view path) {
  dos::DosError error = platform::openFile(files_, path, platform::FileAccess::Read,
                                                platform::FileSharing::DenyNone, file_);
  atEnd_ = !file_.isOpen();
  return error;
}

dos::DosError TextFileReader::openIn(platform::HeldDirectory& directory, std::string_view name) {
  platform::FileHandle handle = -1;
  platform::FileIdentity identity;
  dos::DosError error = directory.open(name, handle, identity);
  if (error == dos::kSuccess) file_ = platform::OpenFile(files_, handle);
  atEnd_ = !file_.isOpen();
  return error;
}

int TextFileReader::nextByte() {
  if (atEnd_) return -1;
  if (position_ == filled_) {
    std::size_t count = 0;
    if (file_.read(buffer_, count) != dos::kSuccess || count == 0) {
      atEnd_ = true;
      return -1;
    }
    filled_ = count;
    position_ = 0;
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
    if (after >= 0 && after != '\n') --position_;
  }
  return true;
}

}  // namespace tessaryn
