#pragma once
// The host's mount table (/proc/self/mounts), for the network names of
// directories that lie on CIFS mounts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::platform {

struct MountEntry {
  std::string source;      // "//fs1/sys" for a CIFS mount
  std::string mountPoint;  // host absolute path
  std::string type;        // "cifs", "smb3", "ext4", ...
};

// The lines of a mount table, octal escapes ("\040") decoded; lines with
// fewer than three fields are skipped.
std::vector<MountEntry> parseMountTable(std::string_view text);

// "\\FS1\SYS\MAIL\1A" for the host path /mnt/fs1/mail/1A when //fs1/sys is
// mounted (cifs or smb3) on /mnt/fs1: the innermost mount holding
// `realPath` decides. nullopt when that mount is no network share.
std::optional<std::string> networkTrueName(const std::vector<MountEntry>& mounts,
                                           std::string_view realPath);

}  // namespace tessaryn::platform
