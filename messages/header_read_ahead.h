#pragma once
// Message headers read ahead for a listing (FileSystem::startReadAhead):
// the listing names the files whose headers it will read, and takes each
// summary in its own order while threads of the file system read the next
// files' first bytes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "messages/header_decoding.h"
#include "messages/header_summary.h"
#include "nls/nls.h"
#include "platform/file_system.h"
#include "services/options.h"
#include "services/trace.h"

namespace tessaryn {

// A read-ahead of headers, or null: none where the order of effects
// matters (the trace, whose lines follow each file as it is read; -y; -k;
// -1, which stops at the first message) or the file system reads nothing
// ahead.
std::unique_ptr<platform::ReadAhead> startHeaderReadAhead(platform::FileSystem& files,
                                                          const Options& options,
                                                          const Trace& trace);

// readHeaderSummary of `path` from the first bytes `readAhead` (may be
// null) read of it; the file is read here when they are not to be had.
HeaderSummary readHeaderSummaryAhead(platform::ReadAhead* readAhead, std::string_view path,
                                     platform::FileSystem& files, const HeaderReading& reading);

}  // namespace tessaryn
