#include "platform/windows/windows_host.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

#include "dos/dos_date_time.h"
#include "platform/host_file_system.h"
#include "platform/windows/system_time.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_errors.h"

namespace tessaryn::platform {
namespace {

DWORD shareModeOf(FileSharing sharing) {
  switch (sharing) {
    case FileSharing::DenyAll: return 0;
    case FileSharing::DenyWrite: return FILE_SHARE_READ;
    case FileSharing::DenyRead: return FILE_SHARE_WRITE;
    case FileSharing::DenyNone: break;
  }
  return FILE_SHARE_READ | FILE_SHARE_WRITE;
}

DWORD desiredAccessOf(FileAccess access) {
  switch (access) {
    case FileAccess::Read: return GENERIC_READ;
    case FileAccess::Write: return GENERIC_WRITE;
    case FileAccess::ReadWrite: break;
  }
  return GENERIC_READ | GENERIC_WRITE;
}

std::int64_t ticksOf(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

std::int64_t ticksOf(const LARGE_INTEGER& time) { return time.QuadPart; }

// A file time as DOS's packed local date and time, in the time zone's rule
// for that date (as a listing on Linux converts it).
std::uint32_t packedLocalTime(const FILETIME& time) {
  SYSTEMTIME universal, local;
  if (!FileTimeToSystemTime(&time, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    return dos::packDosDateTime(dos::LocalDateTime{});
  return dos::packDosDateTime(localDateTimeOf(local));
}

std::wstring joined(const std::wstring& directory, const std::wstring& name) {
  std::wstring path = directory;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path + name;
}

// A character Win32 cannot take in a name (another OS may still put it
// there: a share from Linux, Wine's own Unix directories).
bool unnameable(wchar_t c) {
  return c < 0x20 || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' ||
         c == L'|';
}
bool nameable(std::wstring_view name) { return std::ranges::none_of(name, unnameable); }

// A host path in the extended form ("\\?\C:\NB", "\\?\UNC\FS1\SYS\NB"): no
// 260-character limit, and no name taken for a device (CON, NUL), nor its
// trailing dots and blanks dropped. The form takes the path as it stands, so
// "." and ".." are resolved here; a relative path joins the current directory.
std::wstring extendedPath(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  std::wstring absolute = path;
  std::replace(absolute.begin(), absolute.end(), L'/', L'\\');
  const bool unc = absolute.starts_with(L"\\\\");
  const bool drive = absolute.size() >= 3 && absolute[1] == L':' && absolute[2] == L'\\';
  if (!unc && !drive) {
    // Relative, or on the current drive, or a drive's current directory:
    // the system's own rule; no device name is asked for on this way.
    const DWORD length = GetFullPathNameW(absolute.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    full.resize(GetFullPathNameW(absolute.c_str(), length, full.data(), nullptr));
    if (!(full.size() >= 3 && full[1] == L':' && full[2] == L'\\') && !full.starts_with(L"\\\\"))
      return full;
    return extendedPath(full);
  }
  // The part that stays: "C:" or "\\server\share"; then the names.
  std::size_t start = 2;
  if (unc) {
    const std::size_t server = absolute.find(L'\\', 2);
    const std::size_t share =
        server == std::wstring::npos ? server : absolute.find(L'\\', server + 1);
    start = share == std::wstring::npos ? absolute.size() : share;
  }
  std::vector<std::wstring> names;
  for (std::size_t at = start; at < absolute.size();) {
    const std::size_t end = std::min(absolute.find(L'\\', at), absolute.size());
    const std::wstring name = absolute.substr(at, end - at);
    if (name == L"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != L".") {
      names.push_back(name);
    }
    at = end + 1;
  }
  std::wstring extended =
      unc ? L"\\\\?\\UNC\\" + absolute.substr(2, start - 2) : L"\\\\?\\" + absolute.substr(0, 2);
  for (const std::wstring& name : names) extended += L'\\' + name;
  if (names.empty()) extended += L'\\';
  return extended;
}

// What `path` names, links followed, opened only to be asked about (a
// directory too); INVALID_HANDLE_VALUE when it cannot be.
HANDLE openForQuery(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path the system keeps an open file or directory under, links and
// junctions resolved ("\\?\C:\NB\STAFF"), without a "\" at its end but a
// root's.
// Wine answers only up to 260 characters (ERROR_MORE_DATA beyond): there
// the path within the volume, from the handle too, follows the volume of
// `opened`, the extended path it was opened by.
dos::DosError finalPathOfHandle(HANDLE handle, const std::wstring& opened, std::wstring& final) {
  constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, kFlags);
  if (length != 0) {
    final.assign(length, L'\0');
    length = GetFinalPathNameByHandleW(handle, final.data(), length, kFlags);
  }
  if (length == 0 && GetLastError() == ERROR_MORE_DATA) {
    const bool unc = opened.starts_with(L"\\\\?\\UNC\\");
    if (!unc && !(opened.starts_with(L"\\\\?\\") && opened.size() >= 6 && opened[5] == L':'))
      return lastDosError();
    constexpr std::size_t kMostWide = 32768;
    std::vector<std::uint8_t> buffer(sizeof(FILE_NAME_INFO) + kMostWide * sizeof(wchar_t));
    auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, name, buffer.size()))
      return lastDosError();
    final = (unc ? std::wstring(L"\\\\?\\UNC") : opened.substr(0, 6)) +
            std::wstring(name->FileName, name->FileNameLength / sizeof(wchar_t));
    length = static_cast<DWORD>(final.size());
  }
  if (length == 0) return lastDosError();
  final.resize(length);
  while (final.size() > 1 && final.back() == L'\\' && final[final.size() - 2] != L':')
    final.pop_back();
  return dos::kSuccess;
}

// The final path as a user writes it: "C:\NB", "\\FS1\SYS\MAIL".
std::wstring plainPath(std::wstring final) {
  if (final.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + final.substr(8);
  if (final.starts_with(L"\\\\?\\")) return final.substr(4);
  return final;
}

dos::DosError informationOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
  return GetFileInformationByHandle(handle, &information) ? dos::kSuccess : lastDosError();
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

void fillFromAttributes(DWORD attributes, std::uint64_t size, const FILETIME& lastWrite,
                        HostEntry& entry) {
  entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? HostKind::Directory : HostKind::File;
  entry.size = entry.kind == HostKind::File ? size : 0;
  entry.attributes =
      static_cast<std::uint8_t>(attributes & (attribute::kReadOnly | attribute::kHidden |
                                              attribute::kSystem | attribute::kArchive));
  entry.readOnlyOwn = attributes & FILE_ATTRIBUTE_READONLY;
  entry.lastWrite = entry.changed = ticksOf(lastWrite);
  entry.packedTime = packedLocalTime(lastWrite);
}

// The file at `path` itself (a link, not what it leads to), opened only to
// be asked about, sharing everything with the handle that deletes it.
HANDLE openItselfForQuery(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Whether the file at `path` may go: not a directory (a link or junction to
// one goes itself), and, when `expected` is given, still that file (a link
// known by what it leads to, as examine knows it). `own` is its identity.
dos::DosError askBeforeRemove(const std::wstring& path, const FileIdentity* expected,
                              FileIdentity& own) {
  HANDLE asked = openItselfForQuery(path);
  if (asked == INVALID_HANDLE_VALUE) return lastDosError();
  BY_HANDLE_FILE_INFORMATION information;
  dos::DosError error = informationOf(asked, information);
  CloseHandle(asked);
  if (error) return error;
  own = identityOf(information);
  const bool link = information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  if (!link && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return dos::kAccessDenied;
  if (!expected) return dos::kSuccess;
  FileIdentity identity = own;
  if (link) {
    HANDLE target = openForQuery(path);
    BY_HANDLE_FILE_INFORMATION followed;
    if (target != INVALID_HANDLE_VALUE) {
      if (informationOf(target, followed) == dos::kSuccess) identity = identityOf(followed);
      CloseHandle(target);
    }
  }
  return identity == *expected ? dos::kSuccess
                               : dos::kFileNotFound;  // another file has the name now
}

// Whether the file known as `own` is still at `path` after its delete
// (one whose delete waits for another's handle is not: it opens no more).
bool stillThere(const std::wstring& path, const FileIdentity& own) {
  HANDLE after = openItselfForQuery(path);
  if (after == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool same =
      informationOf(after, information) == dos::kSuccess && identityOf(information) == own;
  CloseHandle(after);
  return same;
}

// Opens the file at `path` for deleting, shared with no one who would
// delete or rename it, checks it (askBeforeRemove) and deletes it through
// that handle: between the check and the delete no other file can take its
// name. It is asked about through a handle of its own, closed first: Wine
// keeps the host file of a handle that was asked about open in the process
// until after the handle's close has deleted it, and a mount that refuses
// to delete an open file would keep it, while the close reports nothing.
dos::DosError deleteOnce(const std::wstring& path, const FileIdentity* expected,
                         FileIdentity& own) {
  HANDLE file =
      CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastDosError();
  dos::DosError error = askBeforeRemove(path, expected, own);
  if (!error) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition))
      error = lastDosError();
  }
  CloseHandle(file);
  return error;
}

class WindowsFile final : public HostFile {
 public:
  WindowsFile(HANDLE handle, bool writes) : handle_(handle), writes_(writes) {}
  ~WindowsFile() override { static_cast<void>(close()); }

  dos::DosError read(std::span<std::uint8_t> buffer, std::size_t& bytesRead) override {
    bytesRead = 0;
    while (bytesRead < buffer.size()) {
      DWORD count = 0;
      const DWORD wanted =
          static_cast<DWORD>(std::min<std::size_t>(buffer.size() - bytesRead, 1u << 30));
      if (!ReadFile(handle_, buffer.data() + bytesRead, wanted, &count, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
        return error == ERROR_LOCK_VIOLATION ? dos::kLockViolation : dosErrorFromWindows(error);
      }
      if (count == 0) break;
      bytesRead += count;
    }
    return dos::kSuccess;
  }
  dos::DosError write(std::span<const std::uint8_t> data, std::size_t& bytesWritten) override {
    bytesWritten = 0;
    while (bytesWritten < data.size()) {
      DWORD count = 0;
      const DWORD wanted =
          static_cast<DWORD>(std::min<std::size_t>(data.size() - bytesWritten, 1u << 30));
      if (!WriteFile(handle_, data.data() + bytesWritten, wanted, &count, nullptr)) {
        const DWORD error = GetLastError();
        return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL
                   ? dos::kDiskFull
                   : dosErrorFromWindows(error);
      }
      if (count == 0) return dos::kDiskFull;
      bytesWritten += count;
    }
    return dos::kSuccess;
  }
  dos::DosError seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) override {
    const DWORD method = origin == SeekOrigin::Start     ? FILE_BEGIN
                         : origin == SeekOrigin::Current ? FILE_CURRENT
                                                         : FILE_END;
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(handle_, distance, &result, method)) return lastDosError();
    position = result.QuadPart;
    return dos::kSuccess;
  }
  dos::DosError truncate() override {
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
      return lastDosError();
    return dos::kSuccess;
  }
  dos::DosError sync() override {
    if (!writes_) return dos::kSuccess;  // nothing of ours to force out
    if (!FlushFileBuffers(handle_)) {
      const DWORD error = GetLastError();
      if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED)
        return dosErrorFromWindows(error);
    }
    return dos::kSuccess;
  }
  dos::DosError close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kSuccess;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? dos::kSuccess : dos::kWriteFault;
  }
  dos::DosError version(FileVersion& version) override {
    BY_HANDLE_FILE_INFORMATION information;
    if (dos::DosError error = informationOf(handle_, information)) return error;
    FILE_BASIC_INFO basic;
    const bool changeKnown =
        GetFileInformationByHandleEx(handle_, FileBasicInfo, &basic, sizeof basic);
    const FileIdentity identity = identityOf(information);
    version = FileVersion{
        identity.volume, identity.file,
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
        ticksOf(information.ftLastWriteTime), changeKnown ? ticksOf(basic.ChangeTime) : 0};
    return dos::kSuccess;
  }

 private:
  HANDLE handle_;
  bool writes_;
};

class WindowsDirectory final : public HostDirectory {
 public:
  // `final` is the system's path of it; `openable` the one names in it are
  // opened by (the same but where a name Win32 cannot take stands as the
  // short name it was opened by).
  WindowsDirectory(HANDLE handle, std::wstring final, std::wstring openable)
      : handle_(handle), path_(std::move(openable)), final_(std::move(final)) {}
  ~WindowsDirectory() override { CloseHandle(handle_); }
  WindowsDirectory(const WindowsDirectory&) = delete;
  WindowsDirectory& operator=(const WindowsDirectory&) = delete;

  dos::DosError names(std::vector<std::string>& names) override {
    // Without the short names, which take the system longer; listed again
    // with them when a name needs its own (below).
    bool unnameableSeen = false;
    if (dos::DosError error = list(FindExInfoBasic, names, unnameableSeen)) return error;
    if (unnameableSeen) return list(FindExInfoStandard, names, unnameableSeen);
    return dos::kSuccess;
  }

  dos::DosError examine(const std::string& name, HostEntry& entry, HostDetail detail) override {
    entry = HostEntry{};
    entry.name = name;
    auto listed = listed_.find(name);
    if (detail == HostDetail::Listed && listed != listed_.end() &&
        !(listed->second.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      const WIN32_FIND_DATAW& found = listed->second;
      fillFromAttributes(
          found.dwFileAttributes,
          (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
          found.ftLastWriteTime, entry);
      return dos::kSuccess;
    }
    const std::wstring path = pathOf(name);
    WIN32_FILE_ATTRIBUTE_DATA own;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &own)) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                 ? dos::kFileNotFound
                 : dosErrorFromWindows(error);
    }
    entry.link = own.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    HANDLE handle = openForQuery(path);
    if (handle == INVALID_HANDLE_VALUE) {
      if (entry.link) {
        entry.broken = true;
        return dos::kSuccess;
      }
      return lastDosError();
    }
    BY_HANDLE_FILE_INFORMATION information;
    dos::DosError error = informationOf(handle, information);
    if (!error) {
      fillFromAttributes(
          information.dwFileAttributes,
          (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
          information.ftLastWriteTime, entry);
      entry.identity = identityOf(information);
      // A DOS device name (CON, NUL) opens the device, not a file.
      if (entry.kind == HostKind::File && GetFileType(handle) != FILE_TYPE_DISK)
        entry.kind = HostKind::Device;
      FILE_BASIC_INFO basic;
      if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        entry.changed = ticksOf(basic.ChangeTime);
    }
    CloseHandle(handle);
    return error;
  }

  dos::DosError openDirectory(const std::string& name,
                              std::unique_ptr<HostDirectory>& directory) override {
    if (name == ".") return openAt(path_, directory);
    if (name == "..") {
      // The real parent: that of the final path; a root is its own.
      const std::size_t cut = path_.find_last_of(L'\\');
      std::wstring parent = cut == std::wstring::npos ? path_ : path_.substr(0, cut);
      if (parent.empty() || parent.back() == L':' || parent.ends_with(L"\\\\?") ||
          parent.ends_with(L"\\UNC") || std::count(parent.begin(), parent.end(), L'\\') < 3)
        parent = path_;
      if (!parent.empty() && parent.back() == L':') parent += L'\\';
      return openAt(parent, directory);
    }
    return openAt(pathOf(name), directory);
  }

  dos::DosError openFile(const std::string& name, const HostOpen& how,
                         std::unique_ptr<HostFile>& file) override {
    const std::wstring path = pathOf(name);
    const FileAccess access = how.message ? FileAccess::Read : how.access;
    const DWORD share = how.message ? FILE_SHARE_READ | FILE_SHARE_WRITE : shareModeOf(how.sharing);
    const DWORD creation = how.creation == HostCreation::New ? CREATE_NEW : OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (how.noFollow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle = CreateFileW(path.c_str(), desiredAccessOf(access), share, nullptr, creation,
                                flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return dos::kFileExists;
      return dosErrorFromWindows(error);
    }
    if (how.noFollow) {
      BY_HANDLE_FILE_INFORMATION information;
      if (informationOf(handle, information) == dos::kSuccess &&
          (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        return dos::kAccessDenied;
      }
    }
    // A device (CON, NUL, a pipe) is never one of the mail system's files.
    if (!how.message && GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      return dos::kAccessDenied;
    }
    file = std::make_unique<WindowsFile>(handle, access != FileAccess::Read);
    return dos::kSuccess;
  }

  // Deleted through a handle of its own (deleteOnce). A file still there
  // as it was after a delete that reported nothing is deleted again, a few
  // times, then reported: a FUSE mount of an SMB share refuses to delete a
  // file that is open, and under Wine the delete comes at the close of the
  // handle, while that mount may still be letting go of the handle's open.
  dos::DosError remove(const std::string& name, const FileIdentity* expected) override {
    constexpr int kAttempts = 8;
    const std::wstring path = pathOf(name);
    for (int attempt = 1;; ++attempt) {
      FileIdentity own;
      const dos::DosError error = deleteOnce(path, expected, own);
      if (error || !stillThere(path, own)) return error;
      if (attempt == kAttempts) return dos::kAccessDenied;
      Sleep(5 * static_cast<DWORD>(attempt));
    }
  }

  dos::DosError rename(const std::string& from, HostDirectory& to,
                       const std::string& toName) override {
    const std::wstring target = joined(static_cast<WindowsDirectory&>(to).path_, wideOf(toName));
    if (!MoveFileExW(pathOf(from).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_EXISTS ? dos::kAccessDenied : dosErrorFromWindows(error);
    }
    return dos::kSuccess;
  }

  dos::DosError makeDirectory(const std::string& name) override {
    return CreateDirectoryW(joined(path_, wideOf(name)).c_str(), nullptr) ? dos::kSuccess
                                                                          : lastDosError();
  }

  dos::DosError removeDirectory(const std::string& name) override {
    if (RemoveDirectoryW(joined(path_, wideOf(name)).c_str())) return dos::kSuccess;
    const DWORD error = GetLastError();
    if (error == ERROR_DIR_NOT_EMPTY) return dos::kAccessDenied;
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? dos::kFileNotFound
               : dosErrorFromWindows(error);
  }

  dos::DosError identity(FileIdentity& identity) override {
    BY_HANDLE_FILE_INFORMATION information;
    if (dos::DosError error = informationOf(handle_, information)) return error;
    identity = identityOf(information);
    return dos::kSuccess;
  }

  dos::DosError finalPath(std::string& path) override {
    path = utf8Of(plainPath(final_));
    return dos::kSuccess;
  }

  // Opens the directory at `path`: held without sharing deleting, and known
  // by its final path from then on.
  static dos::DosError openAt(const std::wstring& path, std::unique_ptr<HostDirectory>& directory) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A missing directory on the way is a missing path.
      if (error == ERROR_FILE_NOT_FOUND)
        return (static_cast<void>(dosErrorFromWindows(error)), dos::kPathNotFound);
      return dosErrorFromWindows(error);
    }
    BY_HANDLE_FILE_INFORMATION information;
    std::wstring final;
    dos::DosError error = informationOf(handle, information);
    if (!error && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      error = dos::kPathNotFound;
    if (!error) error = finalPathOfHandle(handle, path, final);
    if (error) {
      CloseHandle(handle);
      return error;
    }
    const std::size_t names = final.starts_with(L"\\\\?\\") ? 6 : 0;
    std::wstring openable = nameable(std::wstring_view(final).substr(names)) ? final : path;
    directory = std::make_unique<WindowsDirectory>(handle, std::move(final), std::move(openable));
    return dos::kSuccess;
  }

 private:
  dos::DosError list(FINDEX_INFO_LEVELS level, std::vector<std::string>& names,
                     bool& unnameableSeen) {
    names.clear();
    listed_.clear();
    openedBy_.clear();
    std::wstring pattern = path_;
    if (pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(pattern.c_str(), level, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // An empty drive root lists not even "." and "..".
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return dos::kSuccess;
      // Short of a handle or memory, the directory is not missing.
      const dos::DosError host = dosErrorFromWindows(error);
      return error == ERROR_ACCESS_DENIED || dos::isShortage(host) ? host : dos::kPathNotFound;
    }
    do {
      const std::wstring_view wide = found.cFileName;
      if (wide == L"." || wide == L"..") continue;
      std::string name = utf8Of(wide);
      names.push_back(name);
      // A name Win32 cannot open is opened by the short name the listing
      // gave it, which names the same file.
      if (!nameable(wide)) {
        unnameableSeen = true;
        if (found.cAlternateFileName[0] && nameable(found.cAlternateFileName))
          openedBy_.insert_or_assign(name, found.cAlternateFileName);
      }
      listed_.insert_or_assign(std::move(name), found);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return dos::kSuccess;
  }

  HANDLE handle_;
  std::wstring path_;   // the final path, as names in it are opened by
  std::wstring final_;  // the final path
  // The path a name in the directory is opened by: its short name where
  // Win32 cannot take the name itself (the directory listed again when it
  // was not listed yet).
  std::wstring pathOf(const std::string& name) {
    std::wstring wide = wideOf(name);
    if (!nameable(wide)) {
      if (listed_.empty()) {
        std::vector<std::string> ignored;
        static_cast<void>(names(ignored));  // a failed listing leaves the name as it is
      }
      if (auto shortName = openedBy_.find(name); shortName != openedBy_.end())
        wide = shortName->second;
    }
    return joined(path_, wide);
  }

  // What the last listing told of each name: a search examines no entry again.
  std::map<std::string, WIN32_FIND_DATAW> listed_;
  std::map<std::string, std::wstring> openedBy_;
};

}  // namespace

dos::DosError WindowsHost::openDirectory(const std::string& path,
                                         std::unique_ptr<HostDirectory>& directory) {
  const std::wstring extended = extendedPath(wideOf(path));
  // From the first name Win32 cannot take, a directory at a time, each
  // opened by the name its parent listed it under.
  const std::size_t names = extended.starts_with(L"\\\\?\\UNC\\") ? 8
                            : extended.starts_with(L"\\\\?\\")    ? 6
                                                                  : 0;
  std::size_t cut = extended.size();
  for (std::size_t at = names; at < extended.size(); ++at) {
    if (!unnameable(extended[at])) continue;
    cut = extended.rfind(L'\\', at);
    break;
  }
  if (names == 0 || cut == extended.size() || cut == std::wstring::npos || cut < names)
    return WindowsDirectory::openAt(extended, directory);
  std::wstring start = extended.substr(0, cut);
  if (start.back() == L':') start += L'\\';
  if (dos::DosError error = WindowsDirectory::openAt(start, directory)) return error;
  for (std::size_t at = cut + 1; at < extended.size();) {
    const std::size_t end = std::min(extended.find(L'\\', at), extended.size());
    std::unique_ptr<HostDirectory> next;
    if (dos::DosError error =
            directory->openDirectory(utf8Of(extended.substr(at, end - at)), next)) {
      directory.reset();
      return error;
    }
    directory = std::move(next);
    at = end + 1;
  }
  return dos::kSuccess;
}

std::string WindowsHost::currentDirectory() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring buffer(length, L'\0');
  buffer.resize(GetCurrentDirectoryW(length, buffer.data()));
  return utf8Of(buffer);
}

std::optional<std::string> WindowsHost::driveRoot(char letter) {
  return std::string(1, letter) + ":\\";
}

std::optional<std::string> WindowsHost::volumeRoot(std::string_view server,
                                                   std::string_view volume) {
  // A network name no source maps is the server's own share.
  if (server.empty()) return std::nullopt;
  return "\\\\" + std::string(server) + "\\" + std::string(volume) + "\\";
}

std::optional<std::string> WindowsHost::networkName(const std::string& finalPath) {
  const std::wstring full = wideOf(finalPath);
  if (full.size() < 2 || full[1] != L':') return std::nullopt;
  const wchar_t drive[3] = {full[0], L':', 0};
  wchar_t remote[MAX_PATH];
  DWORD size = MAX_PATH;
  if (GetDriveTypeW((std::wstring(drive) + L"\\").c_str()) != DRIVE_REMOTE ||
      WNetGetConnectionW(drive, remote, &size) != NO_ERROR)
    return std::nullopt;
  return utf8Of(std::wstring(remote) + full.substr(2));
}

std::unique_ptr<Host> hostPrimitives() { return std::make_unique<WindowsHost>(); }

}  // namespace tessaryn::platform
