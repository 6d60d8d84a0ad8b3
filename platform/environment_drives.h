#pragma once
// Drive letters mapped by the environment: DOS_DRIVE_C=/srv/dos makes /srv/dos
// the root of drive C, so C:\PMAIL\JOHN is /srv/dos/pmail/john (found whatever
// its case). Knows no network volumes.

#include "platform/drive_mappings.h"
#include "platform/system.h"

namespace tessaryn::platform {

class EnvironmentDrives final : public DriveMappings {
 public:
  explicit EnvironmentDrives(const System& system) : system_(system) {}
  // DOS_DRIVE_<letter>, trailing "/" removed; nullopt when unset or empty.
  std::optional<Mount> drive(char letter) const override;
  std::optional<Mount> volume(std::string_view, std::string_view) const override {
    return std::nullopt;
  }

 private:
  const System& system_;
};

}  // namespace tessaryn::platform
