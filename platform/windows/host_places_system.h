#pragma once
// The program's own folder and %ProgramData%\tessaryn are places of the
// host: a drive letter that a source maps (DOS_DRIVE_X, the NetWare
// station) stands for its directory in the site's paths, never for them.
// Where the drive of one of them is mapped, it is given in the extended
// form (\\?\C:\Program Files\tessaryn\tessaryn.exe), which reaches the
// host's own drive; everything else passes as the underlying System gives
// it.

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drive_mappings.h"
#include "platform/system.h"

namespace tessaryn::platform {

// `path` unchanged, or in the extended form when it is a drive-letter path
// whose drive one of `drives` maps.
std::string hostPlace(const std::string& path, const std::vector<const DriveMappings*>& drives);

class HostPlacesSystem final : public System {
 public:
  // `system` and the sources must outlive this.
  HostPlacesSystem(System& system, std::vector<const DriveMappings*> drives)
      : system_(system), drives_(std::move(drives)) {}

  std::optional<std::string> environment(std::string_view name) const override {
    return system_.environment(name);
  }
  std::string programPath() const override { return hostPlace(system_.programPath(), drives_); }
  std::string configurationDirectory() const override {
    return hostPlace(system_.configurationDirectory(), drives_);
  }
  SiteEnvironment siteEnvironment() const override { return system_.siteEnvironment(); }
  const std::vector<std::string>& parameters() const override { return system_.parameters(); }
  dos::LocalDateTime now() const override { return system_.now(); }
  std::uint16_t dosVersion() const override { return system_.dosVersion(); }
  [[noreturn]] void exitProcess(int status) override {
    system_.exitProcess(status);
    std::abort();
  }

 private:
  System& system_;
  std::vector<const DriveMappings*> drives_;
};

}  // namespace tessaryn::platform
