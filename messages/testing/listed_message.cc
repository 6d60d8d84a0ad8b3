/*
 * Reads a message header by way of its directory: the path is split, the directory is held, the
 * name is searched for there, and the file is opened from the entry found. Both public functions
 * share these first steps in listed. One then opens the entry itself and returns the header's
 * bytes; the other leaves the opening to readListedHeaderSummary.
 */
#include "messages/testing/listed_message.h"

#include <memory>

#include "messages/header_read_ahead.h"
#include "platform/open_file.h"

namespace tessaryn::testing {

namespace {

// The directory of `path` held for reading, and the entry its listing gives
// of the file (one of the name alone where it lists none); false when the
// directory cannot be held.
bool listed(platform::FileSystem& files, std::string_view path,
            std::unique_ptr<platform::HeldDirectory>& directory, platform::DirEntry& entry) {
  const std::size_t split = path.find_last_of("\\/:");
  const std::string_view name = split == std::string_view::npos ? path : path.substr(split + 1);
  const std::string folder(split == std::string_view::npos ? std::string_view(".")
                                                           : path.substr(0, split + 1));
  if (files.holdDirectory(folder, platform::HoldFor::Reading, directory) != dos::kSuccess)
    return false;
  dos::DosError error = dos::kSuccess;
  std::unique_ptr<platform::DirectorySearch> search =
      directory->findFirst(name, platform::attribute::kAll, error);
  if (!search || !search->next(entry)) {
    // A file that is not listed is no failure here: an entry with only the name goes on, and
    // opening it decides.
    entry = platform::DirEntry();
    entry.name = name;
  }
  return true;
}

}  // namespace

std::optional<std::string> listedHeaderBytes(platform::FileSystem& files, std::string_view path) {
  std::unique_ptr<platform::HeldDirectory> directory;
  platform::DirEntry entry;
  platform::FileHandle handle = -1;
  // The order matters: directory is set only once listed has succeeded.
  if (!listed(files, path, directory, entry) ||
      directory->openListed(entry, handle) != dos::kSuccess)
    return std::nullopt;
  platform::OpenFile file(files, handle);
  return readHeaderBytesOf(file);
}

HeaderSummary listedHeaderSummary(platform::FileSystem& files, std::string_view path,
                                  const HeaderReading& reading) {
  std::unique_ptr<platform::HeldDirectory> directory;
  platform::DirEntry entry;
  if (!listed(files, path, directory, entry)) return {};
  return readListedHeaderSummary(nullptr, *directory, entry, files, reading);
}

}  // namespace tessaryn::testing
