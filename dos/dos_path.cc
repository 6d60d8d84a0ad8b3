#include "dos/dos_path.h"

namespace tessaryn::dos {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool allDots(std::string_view name) {
  return name.find_first_not_of('.') == std::string_view::npos;
}

}  // namespace

std::string_view withoutTrailingDot(std::string_view name) {
  // Drops one dot only: "a.." becomes "a.", while ".." stays whole.
  if (name.size() > 1 && name.back() == '.' && !allDots(name)) name.remove_suffix(1);
  return name;
}

bool isPlainName(std::string_view name) {
  // The length 4 makes the NUL one of the characters looked for instead of the end of the literal.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

std::vector<std::string> dosPathComponents(std::string_view text) {
  std::vector<std::string> components;
  std::size_t start = 0;
  // Runs once more at start == size, so empty text or a trailing separator yields an empty name,
  // which is dropped below.
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    std::string_view name = withoutTrailingDot(text.substr(start, end - start));
    if (!name.empty() && name != ".") components.emplace_back(name);
    start = end + 1;
  }
  return components;
}

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::optional<DosPath> parseDosPath(std::string_view text) {
  text = text.substr(0, text.find('\0'));  // DOS paths end at a NUL
  if (text.empty()) return std::nullopt;
  DosPath path;

  // A host absolute path stays one, colons and all.
  if (text.front() == '/') {
    // Tested first so that the colon in "/tmp/a:b" does not make it a volume; "//fs1/sys" lands
    // here too.
    path.base = PathBase::HostRoot;
    path.components = dosPathComponents(text);
    return path;
  }

  if (text.starts_with("\\\\")) {
    std::vector<std::string> parts = dosPathComponents(text.substr(2));
    if (parts.size() < 2) return std::nullopt;
    path.base = PathBase::Volume;
    path.server = upperAscii(parts[0]);
    path.volume = upperAscii(parts[1]);
    path.components.assign(parts.begin() + 2, parts.end());
    return path;
  }

  // Must come before the volume form, which would read "C:" as a volume named C; "1:x" does fall
  // through to it.
  if (text.size() >= 2 && text[1] == ':' && isLetter(text[0])) {
    path.base = PathBase::Drive;
    path.drive = upperAscii(text.substr(0, 1))[0];
    path.components = dosPathComponents(text.substr(2));
    return path;
  }

  std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    // SERVER\VOLUME: or VOLUME: (the volume of the default server).
    std::string_view prefix = text.substr(0, colon);
    std::size_t separator = prefix.find_first_of("\\/");
    std::string_view volume = prefix;
    if (separator != std::string_view::npos) {
      path.server = upperAscii(prefix.substr(0, separator));
      volume = prefix.substr(separator + 1);
    }
    // "A\B\C:x" leaves "B\C" as the volume here, and ":x" leaves nothing.
    if (volume.empty() || volume.find_first_of("\\/") != std::string_view::npos) {
      return std::nullopt;
    }
    path.base = PathBase::Volume;
    path.volume = upperAscii(volume);
    path.components = dosPathComponents(text.substr(colon + 1));
    return path;
  }

  path.base = isSeparator(text.front()) ? PathBase::HostRoot : PathBase::CurrentDirectory;
  path.components = dosPathComponents(text);
  return path;
}

}  // namespace tessaryn::dos
