/*
 * Finds a drive's host directory by asking the environment on each call.
 */
#include "platform/environment_drives.h"

#include <string>

namespace tessaryn::platform {

std::optional<Mount> EnvironmentDrives::drive(char letter) const {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  std::optional<std::string> directory = system_.environment(std::string("DOS_DRIVE_") + letter);
  // Tested before the slashes go, so "/" still maps a drive while an empty value does not.
  if (!directory || directory->empty()) return std::nullopt;
  // "/" itself becomes "": the mount's paths are joined with "/" + name.
  while (!directory->empty() && directory->back() == '/') directory->pop_back();
  return Mount{*directory, std::string(1, letter) + ":"};
}

}  // namespace tessaryn::platform
