#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <thread>

#include "dos/dos_date_time.h"
#include "dos/dos_path.h"
#include "dos/dos_wildcard.h"
#include "platform/host_file_system.h"
#include "platform/listed_search.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_errors.h"

namespace tessaryn::platform {

struct WindowsFileSystem::Location {
  std::string root;                     // "C:\", "\\FS1\SYS\", a mapped directory with "\", or ""
  std::vector<std::string> components;  // host names (UTF-8), ".." kept
  std::optional<Mount> mount;           // the drive or volume a source maps
  std::vector<std::string> dosComponents;

  std::string joined(std::size_t count) const {
    std::string path = root;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) path += '\\';
      path += components[i];
    }
    if (path.empty()) path = ".";
    return path;
  }
  std::string path() const { return joined(components.size()); }
};

namespace {

constexpr std::chrono::milliseconds kLockRetry{5};
constexpr std::string_view kLockFileName = "TESSARYN.LCK";

DWORD shareModeOf(FileSharing sharing) {
  switch (sharing) {
    case FileSharing::DenyAll:
      return 0;
    case FileSharing::DenyWrite:
      return FILE_SHARE_READ;
    case FileSharing::DenyRead:
      return FILE_SHARE_WRITE;
    case FileSharing::DenyNone:
      break;
  }
  return FILE_SHARE_READ | FILE_SHARE_WRITE;
}

DWORD desiredAccessOf(FileAccess access) {
  switch (access) {
    case FileAccess::Read:
      return GENERIC_READ;
    case FileAccess::Write:
      return GENERIC_WRITE;
    case FileAccess::ReadWrite:
      break;
  }
  return GENERIC_READ | GENERIC_WRITE;
}

bool exists(const std::string& path) {
  return GetFileAttributesW(wideOf(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

FileIdentity identityOfInformation(const BY_HANDLE_FILE_INFORMATION& information) {
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                          information.nFileIndexLow};
}

// The identity of what `path` names: with `ownLink` a link's own, else
// what it leads to.
dos::DosError identityOf(const std::string& path, FileIdentity& identity, bool ownLink) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (ownLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = CreateFileW(wideOf(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastDosError();
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information);
  const dos::DosError error = known ? dos::kSuccess : lastDosError();
  CloseHandle(handle);
  if (known) identity = identityOfInformation(information);
  return error;
}

// DOS erases no directory and no read-only file.
dos::DosError eraseHostFile(const std::string& hostPath) {
  const std::wstring wide = wideOf(hostPath);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return dos::kAccessDenied;
  if (!DeleteFileW(wide.c_str())) return lastDosError();
  return dos::kSuccess;
}

std::uint64_t ticksOf(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// A file time as DOS's packed local date and time, in the time zone's rule
// for that date (as a listing on Linux converts it).
std::uint32_t packedLocalTime(const FILETIME& time) {
  SYSTEMTIME universal, local;
  if (!FileTimeToSystemTime(&time, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    return dos::packDosDateTime(dos::LocalDateTime{});
  dos::LocalDateTime packed;
  packed.year = local.wYear;
  packed.month = local.wMonth;
  packed.day = local.wDay;
  packed.hour = local.wHour;
  packed.minute = local.wMinute;
  packed.second = local.wSecond;
  return dos::packDosDateTime(packed);
}

// Calls `each` with every entry of `directory` but "." and ".."; false when
// the directory cannot be listed (the Windows error is then the last).
template <typename Each>
bool forEachEntry(const std::string& directory, Each each) {
  std::wstring pattern = wideOf(directory);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
    pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    each(found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

struct ListedEntry {
  DirEntry entry;
  std::string hostName;
  std::uint64_t lastWrite;
};

bool listsBefore(const ListedEntry& a, const ListedEntry& b) {
  const bool aDirectory = a.entry.attributes & attribute::kDirectory;
  const bool bDirectory = b.entry.attributes & attribute::kDirectory;
  if (aDirectory != bDirectory) return aDirectory;
  if (!aDirectory && a.lastWrite != b.lastWrite) return a.lastWrite < b.lastWrite;
  return a.hostName < b.hostName;
}

class FileLock final : public DirectoryLock {
 public:
  explicit FileLock(HANDLE handle) : handle_(handle) {}
  ~FileLock() override { CloseHandle(handle_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  HANDLE handle_;
};

}  // namespace

WindowsFileSystem::WindowsFileSystem(std::vector<const DriveMappings*> drives, HostNames names)
    : drives_(std::move(drives)), names_(names) {}

WindowsFileSystem::~WindowsFileSystem() {
  for (auto& [number, open] : files_) CloseHandle(open.handle);
}

dos::DosError WindowsFileSystem::locate(std::string_view dosPath, Location& location) const {
  std::optional<dos::DosPath> parsed = dos::parseDosPath(dosPath);
  if (!parsed) return dos::kPathNotFound;
  location = Location{};
  switch (parsed->base) {
    case dos::PathBase::Drive:
      for (const DriveMappings* source : drives_)
        if ((location.mount = source->drive(parsed->drive))) break;
      if (!location.mount) location.root = std::string(1, parsed->drive) + ":\\";
      break;
    case dos::PathBase::Volume:
      for (const DriveMappings* source : drives_)
        if ((location.mount = source->volume(parsed->server, parsed->volume))) break;
      // A network name no source maps is the server's own share.
      if (!location.mount) {
        if (parsed->server.empty()) return dos::kPathNotFound;
        location.root = "\\\\" + parsed->server + "\\" + parsed->volume + "\\";
      }
      break;
    case dos::PathBase::HostRoot:
      location.root = "\\";
      break;
    case dos::PathBase::CurrentDirectory:
      break;
  }
  if (location.mount) {
    location.root = location.mount->hostDirectory;
    while (!location.root.empty() && (location.root.back() == '\\' || location.root.back() == '/'))
      location.root.pop_back();
    location.root += '\\';
  }
  for (const std::string& component : parsed->components) {
    location.dosComponents.push_back(component);
    location.components.push_back(component == ".." ? component : names_.toHost(component));
  }
  return dos::kSuccess;
}

std::optional<std::string> WindowsFileSystem::findByDosName(const std::string& hostDirectory,
                                                            const std::string& dosName) const {
  const std::string wanted = names_.folded(std::string(dos::withoutTrailingDot(dosName)));
  std::optional<std::string> match;
  forEachEntry(hostDirectory, [&](const WIN32_FIND_DATAW& found) {
    if (match) return;
    const std::string name = utf8Of(found.cFileName);
    if (names_.folded(names_.toDos(name)) == wanted) match = name;
  });
  return match;
}

dos::DosError WindowsFileSystem::existingPath(std::string_view dosPath, std::string& path) const {
  Location location;
  if (dos::DosError error = locate(dosPath, location)) return error;
  path = location.path();
  if (exists(path)) return dos::kSuccess;
  // A name may be the substitute of one with characters the code page lacks:
  // looked up name by name, from the first that is not there.
  std::string current = location.root.empty() ? "." : location.root;
  for (std::size_t i = 0; i < location.components.size(); ++i) {
    const bool last = i + 1 == location.components.size();
    std::string next = location.joined(i + 1);
    if (location.components[i] != ".." && !exists(next)) {
      std::optional<std::string> found = findByDosName(current, location.dosComponents[i]);
      if (!found) return last ? dos::kFileNotFound : dos::kPathNotFound;
      location.components[i] = *found;
      next = location.joined(i + 1);
    }
    current = next;
  }
  path = location.path();
  return dos::kSuccess;
}

dos::DosError WindowsFileSystem::pathToMake(std::string_view dosPath, std::string& path) const {
  Location location;
  if (dos::DosError error = locate(dosPath, location)) return error;
  path = location.path();
  if (location.components.empty() || exists(path)) return dos::kSuccess;
  const std::size_t cut = dosPath.find_last_of("\\/:");
  const std::string directory = cut == std::string_view::npos ? "." : std::string(dosPath.substr(0, cut + 1));
  std::string hostDirectory;
  if (existingPath(directory, hostDirectory) != dos::kSuccess) return dos::kSuccess;
  std::optional<std::string> found = findByDosName(hostDirectory, location.dosComponents.back());
  const std::string name = found ? *found : location.components.back();
  path = hostDirectory + (hostDirectory.ends_with('\\') ? "" : "\\") + name;
  return dos::kSuccess;
}

const WindowsFileSystem::OpenHandle* WindowsFileSystem::file(FileHandle handle) const {
  auto found = files_.find(handle);
  return found == files_.end() ? nullptr : &found->second;
}

FileHandle WindowsFileSystem::adopt(void* handle, FileAccess access) {
  const FileHandle number = nextHandle_++;
  files_[number] = OpenHandle{handle, access};
  return number;
}

dos::DosError WindowsFileSystem::open(std::string_view path, FileAccess access, FileSharing sharing,
                                      FileHandle& handle) {
  std::string hostPath;
  if (dos::DosError error = existingPath(path, hostPath)) return error;
  HANDLE opened = CreateFileW(wideOf(hostPath).c_str(), desiredAccessOf(access), shareModeOf(sharing),
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return lastDosError();
  // A device (CON, NUL, a pipe) is never one of the mail system's files.
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    return dos::kAccessDenied;
  }
  handle = adopt(opened, access);
  return dos::kSuccess;
}

dos::DosError WindowsFileSystem::create(std::string_view path, FileSharing sharing, FileHandle& handle,
                                        std::string_view permissionsFrom) {
  std::string hostPath;
  if (dos::DosError error = pathToMake(path, hostPath)) return error;
  // A private file is never written through a link: one left at its name
  // would have the file it leads to emptied. (The new file's access is what
  // its directory passes on.)
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (permissionsFrom.empty() ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  // Emptied only once the sharing mode is granted: another may hold it deny-all.
  HANDLE opened = CreateFileW(wideOf(hostPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                              shareModeOf(sharing), nullptr, OPEN_ALWAYS, flags, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return lastDosError();
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(opened) != FILE_TYPE_DISK ||
      (!permissionsFrom.empty() && GetFileInformationByHandle(opened, &information) &&
       (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
    CloseHandle(opened);
    return dos::kAccessDenied;
  }
  if (!SetEndOfFile(opened)) {
    const dos::DosError error = lastDosError();
    CloseHandle(opened);
    return error;
  }
  handle = adopt(opened, FileAccess::ReadWrite);
  return dos::kSuccess;
}

dos::DosError WindowsFileSystem::read(FileHandle handle, std::span<std::uint8_t> buffer,
                                      std::size_t& bytesRead) {
  bytesRead = 0;
  const OpenHandle* open = file(handle);
  if (!open) return dos::kInvalidHandle;
  if (open->access == FileAccess::Write) return dos::kAccessDenied;
  while (bytesRead < buffer.size()) {
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - bytesRead, 1u << 30));
    if (!ReadFile(open->handle, buffer.data() + bytesRead, wanted, &count, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      return error == ERROR_LOCK_VIOLATION ? dos::kLockViolation : dosErrorFromWindows(error);
    }
    if (count == 0) break;
    bytesRead += count;
  }
  return dos::kSuccess;
}

dos::DosError WindowsFileSystem::write(FileHandle handle, std::span<const std::uint8_t> data,
                                       std::size_t& bytesWritten) {
  bytesWritten = 0;
  const OpenHandle* open = file(handle);
  if (!open) return dos::kInvalidHandle;
  if (open->access == FileAccess::Read) return dos::kAccessDenied;
  while (bytesWritten < data.size()) {
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(data.size() - bytesWritten, 1u << 30));
    if (!WriteFile(open->handle, data.data() + bytesWritten, wanted, &count, nullptr)) {
      const DWORD error = GetLastError();
      return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? dos::kDiskFull
                                                                         : dosErrorFromWindows(error);
    }
    if (count == 0) return dos::kDiskFull;
    bytesWritten += count;
  }
  return dos::kSuccess;
}

dos::DosError WindowsFileSystem::seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                                      std::int64_t& position) {
  const OpenHandle* open = file(handle);
  if (!open) return dos::kInvalidHandle;
  const DWORD method = origin == SeekOrigin::Start ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance, result;
  distance.QuadPart = offset;
  if (!SetFilePointerEx(open->handle, distance, &result, method)) return lastDosError();
  position = result.QuadPart;
  return dos::kSuccess;
}

dos::DosError WindowsFileSystem::commit(FileHandle handle) {
  const OpenHandle* open = file(handle);
  if (!open) return dos::kInvalidHandle;
  if (open->access == FileAccess::Read) return dos::kSuccess;  // nothing of ours to force out
  if (!FlushFileBuffers(open->handle)) {
    const DWORD error = GetLastError();
    if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED) return dosErrorFromWindows(error);
  }
  return dos::kSuccess;
}

dos::DosError WindowsFileSystem::close(FileHandle handle) {
  auto found = files_.find(handle);
  if (found == files_.end()) return dos::kInvalidHandle;
  HANDLE open = found->second.handle;
  files_.erase(found);
  if (!CloseHandle(open)) return dos::kWriteFault;
  return dos::kSuccess;
}

dos::DosError WindowsFileSystem::erase(std::string_view path) {
  std::string hostPath;
  if (dos::DosError error = existingPath(path, hostPath)) return error;
  return eraseHostFile(hostPath);
}

dos::DosError WindowsFileSystem::rename(std::string_view from, std::string_view to) {
  std::string source, target;
  if (dos::DosError error = existingPath(from, source)) return error;
  if (dos::DosError error = pathToMake(to, target)) return error;
  // A name that differs only in case, or only as a substitute, is the same
  // name to DOS.
  if (exists(target)) return dos::kAccessDenied;
  if (!MoveFileExW(wideOf(source).c_str(), wideOf(target).c_str(), MOVEFILE_WRITE_THROUGH))
    return lastDosError();
  return dos::kSuccess;
}

std::unique_ptr<DirectorySearch> WindowsFileSystem::findFirst(std::string_view pattern,
                                                              std::uint8_t attributes,
                                                              dos::DosError& error) {
  const std::size_t split = pattern.find_last_of("\\/:");
  const std::string directory = split == std::string_view::npos ? "." : std::string(pattern.substr(0, split + 1));
  const std::string_view name = split == std::string_view::npos ? pattern : pattern.substr(split + 1);

  std::string hostDirectory;
  error = existingPath(directory, hostDirectory);
  if (error == dos::kFileNotFound) error = dos::kPathNotFound;
  if (!error && name.empty()) error = dos::kNoMoreFiles;
  if (error) return nullptr;

  return listHost(hostDirectory, name, attributes, false, error);
}

std::unique_ptr<DirectorySearch> WindowsFileSystem::listHost(const std::string& hostDirectory,
                                                             std::string_view name,
                                                             std::uint8_t attributes,
                                                             bool identities,
                                                             dos::DosError& error) const {
  std::vector<ListedEntry> listed;
  const bool listable = forEachEntry(hostDirectory, [&](const WIN32_FIND_DATAW& found) {
    const std::string hostName = utf8Of(found.cFileName);
    DirEntry entry;
    entry.name = names_.folded(names_.toDos(hostName));
    // A name ending in "." (not all dots) would open the file without it.
    if (dos::withoutTrailingDot(entry.name).size() != entry.name.size()) return;
    if (!dos::matchesDosWildcard(name, entry.name)) return;
    entry.attributes = static_cast<std::uint8_t>(found.dwFileAttributes & attribute::kAll &
                                                 ~attribute::kVolumeLabel);
    if (!(entry.attributes & attribute::kDirectory)) {
      const std::uint64_t size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      entry.size = size > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(size);
    }
    entry.packedTime = packedLocalTime(found.ftLastWriteTime);
    if (leftOutOfSearch(entry.attributes, attributes)) return;
    if (identities) static_cast<void>(identityOf(hostDirectory + "\\" + hostName, entry.identity, true));  // 0 when it went
    listed.push_back({std::move(entry), hostName, ticksOf(found.ftLastWriteTime)});
  });
  if (!listable) {
    const DWORD failure = GetLastError();
    error = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_NO_MORE_FILES ? dos::kNoMoreFiles
            : failure == ERROR_ACCESS_DENIED                                   ? dos::kAccessDenied
                                                                               : dos::kPathNotFound;
    return nullptr;
  }
  std::sort(listed.begin(), listed.end(), listsBefore);
  std::vector<DirEntry> entries;
  entries.reserve(listed.size());
  for (ListedEntry& item : listed) entries.push_back(std::move(item.entry));
  if (entries.empty()) {
    error = dos::kNoMoreFiles;
    return nullptr;
  }
  return std::make_unique<ListedSearch>(std::move(entries));
}

dos::DosError WindowsFileSystem::trueName(std::string_view path, std::string& canonical) {
  Location location;
  if (dos::DosError error = locate(path, location)) return error;
  if (location.mount) {
    // The components below the mapped directory, "." and ".." applied.
    std::vector<std::string> normalized;
    for (const std::string& component : location.dosComponents) {
      if (component != "..") {
        normalized.push_back(component);
      } else if (!normalized.empty()) {
        normalized.pop_back();
      }
    }
    canonical = location.mount->trueNamePrefix + "\\";
    for (std::size_t i = 0; i < normalized.size(); ++i) {
      if (i > 0) canonical += "\\";
      canonical += names_.folded(normalized[i]);
    }
    return dos::kSuccess;
  }
  std::string hostPath;
  if (existingPath(path, hostPath) != dos::kSuccess) hostPath = location.path();
  const std::wstring wide = wideOf(hostPath);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return lastDosError();
  std::wstring full(length, L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), length, full.data(), nullptr));
  // A drive mapped to a share is the share's network name, as DOS shows it.
  if (full.size() >= 2 && full[1] == L':') {
    const wchar_t drive[3] = {full[0], L':', 0};
    wchar_t remote[MAX_PATH];
    DWORD size = MAX_PATH;
    if (GetDriveTypeW((std::wstring(drive) + L"\\").c_str()) == DRIVE_REMOTE &&
        WNetGetConnectionW(drive, remote, &size) == NO_ERROR)
      full = std::wstring(remote) + full.substr(2);
  }
  canonical = names_.toDos(utf8Of(full));
  return dos::kSuccess;
}

namespace {

// The path the system keeps the open file or directory under, links and
// junctions resolved ("\\?\C:\NB\STAFF"), without a "\" at its end.
dos::DosError finalPathOfHandle(HANDLE handle, std::wstring& final) {
  constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, kFlags);
  if (length == 0) return lastDosError();
  final.assign(length, L'\0');
  length = GetFinalPathNameByHandleW(handle, final.data(), length, kFlags);
  if (length == 0) return lastDosError();
  final.resize(length);
  while (!final.empty() && final.back() == L'\\') final.pop_back();
  return dos::kSuccess;
}

// Whether `directory` is `top` or lies below it, both final paths in upper
// case: by whole names, so C:\NB2 does not lie in C:\NB.
bool finalPathLiesInside(const std::wstring& directory, const std::wstring& top) {
  return directory == top || (directory.starts_with(top) && directory[top.size()] == L'\\');
}

}  // namespace

dos::DosError WindowsFileSystem::identify(std::string_view path, FileIdentity& identity) {
  std::string hostPath;
  if (dos::DosError error = existingPath(path, hostPath)) return error;
  return identityOf(hostPath, identity, false);
}

// Held open for reading and shared for reading and writing, never for
// deleting: while it is held the directory cannot be renamed, moved or
// removed, so its final path, checked when it was opened, stays where it is,
// and what it lists and opens is there by that path.
class WindowsFileSystem::Held final : public HeldDirectory {
 public:
  Held(WindowsFileSystem& files, HANDLE handle, std::string finalPath)
      : files_(files), handle_(handle), finalPath_(std::move(finalPath)) {}
  ~Held() override { CloseHandle(handle_); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  std::unique_ptr<DirectorySearch> findFirst(std::string_view pattern, std::uint8_t attributes,
                                             dos::DosError& error) override {
    if (!dos::isPlainName(pattern)) {
      error = dos::kPathNotFound;
      return nullptr;
    }
    return files_.listHost(finalPath_, pattern, attributes, true, error);
  }

  dos::DosError open(std::string_view name, FileHandle& handle, FileIdentity& identity) override {
    std::string hostPath;
    if (dos::DosError error = find(name, hostPath)) return error;
    HANDLE opened = CreateFileW(wideOf(hostPath).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return lastDosError();
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(opened, &information)) {
      const dos::DosError error = lastDosError();
      CloseHandle(opened);
      return error;
    }
    identity = identityOfInformation(information);
    handle = files_.adopt(opened, FileAccess::Read);
    return dos::kSuccess;
  }

  dos::DosError liesInside(const HeldDirectory& top, bool& inside) override {
    inside = false;
    const auto* held = dynamic_cast<const Held*>(&top);
    if (!held) return dos::kInvalidFunction;
    inside = finalPathLiesInside(upper(finalPath_), upper(held->finalPath_));
    return dos::kSuccess;
  }

  // Opened for deleting and shared with no one who would delete or rename
  // it, checked, and deleted through that handle: between the check and the
  // delete no other file can take its name.
  dos::DosError erase(std::string_view name, const FileIdentity& judged) override {
    std::string hostPath;
    if (dos::DosError error = find(name, hostPath)) return error;
    HANDLE file = CreateFileW(wideOf(hostPath).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastDosError();
    BY_HANDLE_FILE_INFORMATION information;
    dos::DosError error = dos::kSuccess;
    if (!GetFileInformationByHandle(file, &information)) {
      error = lastDosError();
    } else if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
      error = dos::kAccessDenied;  // DOS erases no directory and no read-only file
    } else if (identityOfInformation(information) != judged) {
      error = dos::kFileNotFound;  // another file has the name now
    } else {
      FILE_DISPOSITION_INFO disposition{};
      disposition.DeleteFile = TRUE;
      if (!SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition))
        error = lastDosError();
    }
    CloseHandle(file);
    return error;
  }

 private:
  static std::wstring upper(const std::string& path) {
    std::wstring wide = wideOf(path);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return wide;
  }
  // The host path of the DOS name `name` in the held directory.
  dos::DosError find(std::string_view name, std::string& hostPath) const {
    if (!dos::isPlainName(name)) return dos::kPathNotFound;
    hostPath = finalPath_ + "\\" + files_.names_.toHost(name);
    if (exists(hostPath)) return dos::kSuccess;
    std::optional<std::string> found = files_.findByDosName(finalPath_, std::string(name));
    if (!found) return dos::kFileNotFound;
    hostPath = finalPath_ + "\\" + *found;
    return dos::kSuccess;
  }

  WindowsFileSystem& files_;
  HANDLE handle_;
  std::string finalPath_;  // UTF-8, in the system's "\\\\?\\" form
};

dos::DosError WindowsFileSystem::holdDirectory(std::string_view path,
                                               std::unique_ptr<HeldDirectory>& held) {
  held.reset();
  std::string hostPath;
  if (dos::DosError error = existingPath(path, hostPath))
    return error == dos::kFileNotFound ? dos::kPathNotFound : error;
  HANDLE handle = CreateFileW(wideOf(hostPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastDosError();
  std::wstring final;
  if (dos::DosError error = finalPathOfHandle(handle, final)) {
    CloseHandle(handle);
    return error;
  }
  held = std::make_unique<Held>(*this, handle, utf8Of(final));
  return dos::kSuccess;
}

std::optional<std::string> WindowsFileSystem::hostPath(std::string_view path) {
  std::string hostPath;
  if (existingPath(path, hostPath) == dos::kSuccess) return hostPath;
  Location location;
  if (locate(path, location) != dos::kSuccess) return std::nullopt;
  return location.path();
}

dos::DosError WindowsFileSystem::lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                                               std::unique_ptr<DirectoryLock>& lock) {
  lock.reset();
  std::string hostDirectory;
  if (dos::DosError error = existingPath(path, hostDirectory)) {
    return error == dos::kFileNotFound ? dos::kPathNotFound : error;
  }
  const std::wstring lockFile =
      wideOf(hostDirectory + (hostDirectory.ends_with('\\') ? "" : "\\") + std::string(kLockFileName));
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    HANDLE handle = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      lock = std::make_unique<FileLock>(handle);
      return dos::kSuccess;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
      // A directory that takes no file (read-only media): nothing to hold.
      lock = std::make_unique<DirectoryLock>();
      return dos::kSuccess;
    }
    if (std::chrono::steady_clock::now() >= deadline) return dos::kLockViolation;
    std::this_thread::sleep_for(kLockRetry);
  }
}

}  // namespace tessaryn::platform

namespace tessaryn::platform {

std::unique_ptr<FileSystem> hostFileSystem(std::vector<const DriveMappings*> drives) {
  return std::make_unique<WindowsFileSystem>(std::move(drives), HostNames());
}

}  // namespace tessaryn::platform
