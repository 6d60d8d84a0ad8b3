#include "messages/header_read_ahead.h"

#include <cstdint>
#include <span>

namespace tessaryn {

std::unique_ptr<platform::ReadAhead> startHeaderReadAhead(platform::FileSystem& files,
                                                          const Options& options,
                                                          const Trace& trace) {
  if (trace.on() || options.markRead || options.killExpired || options.stopAtFirst) return nullptr;
  return files.startReadAhead(headerExtent());
}

HeaderSummary readHeaderSummaryAhead(platform::ReadAhead* readAhead, std::string_view path,
                                     platform::FileSystem& files, const HeaderReading& reading) {
  std::span<const std::uint8_t> bytes;
  if (readAhead && readAhead->take(path, bytes))
    return readHeaderSummary(path, files, reading, bytes);
  return readHeaderSummary(path, files, reading);
}

}  // namespace tessaryn
