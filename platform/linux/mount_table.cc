/*
 * Reads mount table text into entries and, from these, builds the upper-case UNC name of a host
 * path on a CIFS mount. Parsing splits each line at blanks before decoding its escapes, because a
 * decoded "\040" is itself a blank and would break a field in two. The entries own their strings,
 * so the text may go away after parsing.
 */
#include "platform/linux/mount_table.h"

#include "dos/dos_path.h"

namespace tessaryn::platform {
namespace {

std::string unescape(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // All three digits must be present, or the backslash stays as it is. "\040" gives 0 * 64 + 4 *
    // 8 + 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size()) {
      std::string_view digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        text +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> result;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) result.push_back(line.substr(start, i - start));
  }
  return result;
}

// The match must end at a path separator: /mnt/fs1 holds /mnt/fs1/mail but not /mnt/fs10. "/" is
// handled first, as no second slash follows it.
bool holds(std::string_view mountPoint, std::string_view path) {
  if (mountPoint == "/") return true;
  return path.starts_with(mountPoint) &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

std::vector<MountEntry> parseMountTable(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::vector<std::string_view> parts = fields(line);
    if (parts.size() < 3) continue;
    mounts.push_back({unescape(parts[0]), unescape(parts[1]), unescape(parts[2])});
  }
  return mounts;
}

std::optional<std::string> networkTrueName(const std::vector<MountEntry>& mounts,
                                           std::string_view realPath) {
  const MountEntry* innermost = nullptr;
  for (const MountEntry& mount : mounts) {
    // Later lines mount over earlier ones at the same point.
    if (holds(mount.mountPoint, realPath) &&
        (!innermost || mount.mountPoint.size() >= innermost->mountPoint.size())) {
      innermost = &mount;
    }
  }
  if (!innermost || (innermost->type != "cifs" && innermost->type != "smb3")) return std::nullopt;

  // "//fs1/sys/" becomes "\\fs1\sys"; the leading pair of backslashes is never trimmed.
  std::string share = innermost->source;
  for (char& c : share) {
    if (c == '/') c = '\\';
  }
  while (share.size() > 2 && share.back() == '\\') share.pop_back();
  if (!share.starts_with("\\\\")) return std::nullopt;

  // The remainder keeps its leading slash, which becomes the separator after the share. It is
  // empty when realPath is the mount point itself.
  std::string rest(
      realPath.substr(innermost->mountPoint == "/" ? 0 : innermost->mountPoint.size()));
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  return dos::upperAscii(share + rest);
}

}  // namespace tessaryn::platform
