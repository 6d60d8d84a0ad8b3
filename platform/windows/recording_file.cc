/*
 * Writes a recording to a disk file through one Windows handle. openRecordingFile creates the file
 * and hands its handle to the object, which closes it at the end. Appending goes on from the file
 * pointer, and writing at an offset puts that pointer back, so the two can be mixed.
 */
#include "platform/recording_file.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace tessaryn::platform {

namespace {

class WindowsRecordingFile final : public RecordingFile {
 public:
  explicit WindowsRecordingFile(HANDLE file) : file_(file) {}
  ~WindowsRecordingFile() override { CloseHandle(file_); }
  WindowsRecordingFile(const WindowsRecordingFile&) = delete;
  WindowsRecordingFile& operator=(const WindowsRecordingFile&) = delete;

  bool append(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      // A success that wrote nothing counts as failure, as the loop would otherwise never end.
      if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
          written == 0)
        return false;
      bytes.remove_prefix(written);
    }
    return true;
  }

  // Remembers where the file pointer stood, writes at `offset`, then returns there so that the
  // next append does not overwrite what follows the patch.
  bool writeAt(std::string_view bytes, std::uint64_t offset) override {
    LARGE_INTEGER zero = {}, here = {};
    if (!SetFilePointerEx(file_, zero, &here, FILE_CURRENT)) return false;
    LARGE_INTEGER target;
    target.QuadPart = static_cast<LONGLONG>(offset);
    const bool written = SetFilePointerEx(file_, target, nullptr, FILE_BEGIN) && append(bytes);
    // The pointer is restored first, even after a failed write.
    return SetFilePointerEx(file_, here, nullptr, FILE_BEGIN) && written;
  }

 private:
  HANDLE file_;
};

}  // namespace

// An existing file is emptied. Others may read it meanwhile, but not write it.
std::unique_ptr<RecordingFile> openRecordingFile(const std::string& path) {
  HANDLE file = CreateFileW(wideOf(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // A device or pipe (CON, a named pipe nobody reads) could block a write.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<WindowsRecordingFile>(file);
}

}  // namespace tessaryn::platform
