#pragma once
// DOS path text taken apart, before anything is looked up on the host.
// "\" and "/" both separate components. The forms:
//   "C:\PMAIL\JOHN", "H:mail\users"  a drive letter and the path on that drive
//   "FS1\SYS:\MAIL", "FS1/SYS:MAIL"  a server's volume ("\SYS:\MAIL": no server)
//   "\\FS1\SYS\MAIL"                 the same volume, written as a network name
//   "/srv/pmail"                     a host absolute path
//   "nb\staff"                       relative to the current directory
// A leading single "\" is read as "/": there is no current drive to be
// rooted on. The text of a component is kept as written; a NUL ends the path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::dos {

enum class PathBase { CurrentDirectory, HostRoot, Drive, Volume };

struct DosPath {
  PathBase base = PathBase::CurrentDirectory;
  char drive = 0;      // 'A' to 'Z' for PathBase::Drive
  std::string server;  // upper case, for PathBase::Volume; may be empty
  std::string volume;  // upper case, for PathBase::Volume
  // Names below the base, "." left out, ".." kept; empty components (doubled
  // or trailing separators) vanish.
  std::vector<std::string> components;

  bool operator==(const DosPath&) const = default;
};

// Takes a path apart; nullopt for text that is no path at all (empty, a
// volume form without a volume name, a network name without a share).
std::optional<DosPath> parseDosPath(std::string_view text);

// The names of a path text split at "\" and "/": "." and empty names left
// out, ".." kept, a "." at the end of a name dropped ("pm-lmtt." is the file
// pm-lmtt without extension, as DOS reads it).
std::vector<std::string> dosPathComponents(std::string_view text);

// A name as DOS reads it: one "." at its end dropped, unless the name is
// nothing but dots ("." and "..").
std::string_view withoutTrailingDot(std::string_view name);

// Whether `name` is a name alone, naming an entry of a directory: not empty,
// not "." or "..", and with no "\", "/", ":" or NUL in it.
bool isPlainName(std::string_view name);

// ASCII letters upper-cased, other bytes unchanged: names as a FAT directory
// shows them, and as DOS and NetWare compare them.
std::string upperAscii(std::string_view text);

}  // namespace tessaryn::dos
