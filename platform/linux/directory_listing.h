#pragma once
// A host directory as a DOS directory search shows it: names upper-cased,
// sizes, packed last-write times (local time) and attribute bits.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "platform/file_system.h"
#include "platform/host_names.h"
#include "platform/linux/host_path_resolver.h"
#include "platform/linux/local_date_time.h"

namespace tessaryn::platform {

// The entries of `hostDirectory` matching the DOS wildcard `pattern`: the
// subdirectories in name order, then the files by last write (to the host's
// precision), files written at the same moment by name; names compare as the
// host writes them, byte by byte. "." and ".." are left out, and so is an entry that cannot be
// examined (a dangling link, one removed meanwhile). Attributes: directory;
// device for a FIFO, socket or device node (size 0); read-only for a file
// this process may not write; hidden for a name beginning with ".". An entry whose hidden or directory bit is not in
// `attributes` is left out, as on DOS.
//
// A symbolic link to a directory that is the listed directory or one of the
// directories on its path (as given, links included) is left out, so a walk
// down the tree cannot run in a circle.
//
// kPathNotFound when the directory is missing or no directory,
// kAccessDenied when it may not be read, kNoMoreFiles when nothing matches.
// Names are shown as `names` gives them in DOS (bytes, upper-cased in ASCII,
// by default), and the pattern is matched against that name.
// `times`, when given, converts the last-write times (and keeps what it
// learnt for the next listing). The names are those `resolver` keeps for the
// run (HostPathResolver::namesIn), so a directory is read once a run.
dos::DosError listDirectory(const std::string& hostDirectory, std::string_view pattern,
                       std::uint8_t attributes, std::vector<DirEntry>& entries,
                       HostPathResolver& resolver, const HostNames& names = HostNames{},
                       LocalTimes* times = nullptr);

// The same of the directory open as `directoryFd`, its names read afresh
// through it and its entries examined through it; each entry carries its
// identity (as every listing's does here). What its links lead to is judged
// from where the directory is now.
dos::DosError listHeldDirectory(int directoryFd, std::string_view pattern, std::uint8_t attributes,
                                std::vector<DirEntry>& entries, const HostNames& names = HostNames{},
                                LocalTimes* times = nullptr);

// The names in a host directory in byte order, "." and ".." left out. The
// result is 0, or the errno of a directory that cannot be opened (`names`
// then empty).
int hostNamesIn(const std::string& hostDirectory, std::vector<std::string>& names);

}  // namespace tessaryn::platform
