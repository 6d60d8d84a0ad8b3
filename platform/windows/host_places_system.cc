/*
 * Puts the extended prefix before a drive-letter path when a source maps that drive, and leaves
 * other paths alone.
 */
#include "platform/windows/host_places_system.h"

namespace tessaryn::platform {

std::string hostPlace(const std::string& path, const std::vector<const DriveMappings*>& drives) {
  const bool drivePath = path.size() >= 3 && path[1] == ':' &&
                         (path[2] == '\\' || path[2] == '/') &&
                         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (!drivePath) return path;
  // Clearing bit 0x20 raises an ASCII letter: 'c' (0x63) becomes 'C' (0x43).
  const char letter = static_cast<char>(path[0] & ~0x20);
  for (const DriveMappings* source : drives)
    if (source->drive(letter)) return "\\\\?\\" + path;
  return path;
}

}  // namespace tessaryn::platform
