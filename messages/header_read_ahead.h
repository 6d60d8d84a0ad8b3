#pragma once
// Message headers read ahead for a listing (FileSystem::startReadAhead):
// the listing hands the held directory it listed and the entries whose
// headers it will read, and takes each summary in its own order while
// threads of the file system read the next files' first bytes. A message is
// opened through the directory it was listed from, never by a path.

#include <memory>
#include <string>
#include <string_view>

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

// The summary of the message `entry`, which `directory` (held on `files`)
// listed: from the first bytes `readAhead` (may be null) read of it, else
// read here through one HeldDirectory::openListed; the empty summary when
// it cannot be opened.
HeaderSummary readListedHeaderSummary(platform::ReadAhead* readAhead,
                                      platform::HeldDirectory& directory,
                                      const platform::DirEntry& entry, platform::FileSystem& files,
                                      const HeaderReading& reading);

}  // namespace tessaryn
