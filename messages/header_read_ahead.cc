#include "messages/header_read_ahead.h"

#include <cstdint>
#include <span>

#include "platform/open_file.h"

namespace tessaryn {

std::unique_ptr<platform::ReadAhead> startHeaderReadAhead(platform::FileSystem& files,
                                                          const Options& options,
                                                          const Trace& trace) {
  if (trace.on() || options.markRead || options.killExpired || options.stopAtFirst) return nullptr;
  return files.startReadAhead(headerExtent());
}

HeaderSummary readListedHeaderSummary(platform::ReadAhead* readAhead,
                                      platform::HeldDirectory& directory,
                                      const platform::DirEntry& entry, platform::FileSystem& files,
                                      const HeaderReading& reading) {
  // Bytes read ahead are the whole header as one open of the file read it:
  // the file is not opened again, since it may have been replaced meanwhile
  // and another version's lines would join them.
  std::span<const std::uint8_t> bytes;
  if (readAhead && readAhead->take(entry, bytes))
    return headerSummaryOf(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reading);
  platform::FileHandle handle = -1;
  if (directory.openListed(entry, handle) != dos::kSuccess) return {};
  platform::OpenFile file(files, handle);
  return readHeaderSummaryOf(file, reading);
}

}  // namespace tessaryn
