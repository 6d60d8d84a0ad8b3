/*
 * Builds the Linux services and hands them out as one Platform of references. The system's
 * environment yields the optional NetWare station and the drives, these feed the file system, and
 * the process launcher works on that file system. NetWare calls go to the simulated shell when a
 * station was loaded, otherwise to the shell that answers nothing. The references point into
 * Services, so it must live as long as they are used.
 */
#include "platform/linux_platform.h"

#include <cstdio>
#include <vector>

#include "platform/environment_drives.h"
#include "platform/linux_file_system.h"
#include "platform/linux_process_launcher.h"
#include "platform/linux_system.h"
#include "platform/netware_station.h"
#include "platform/simulated_netware_shell.h"

namespace tessaryn::platform {
namespace {

// Stand-ins until the terminal console and the locale's country are built:
// plain standard output, no keyboard, United States settings, code page 437.
class StandardOutputConsole final : public Console {
 public:
  int lastRow() override { return 24; }
  void clearScreen() override {}
  bool keyPressed() override { return false; }
  int readKey() override { return 0; }
  void writeStandardOutput(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  void writeScreen(std::string_view bytes) override { writeStandardOutput(bytes); }
  std::string encode(std::string_view bytes) const override { return std::string(bytes); }
  // fwrite may leave bytes in stdio's buffer; flushing here puts them ahead of whatever the
  // terminal's next user writes.
  void releaseTerminal() override { std::fflush(stdout); }
  void reclaimTerminal() override {}
};

class DefaultCountry final : public Country {
 public:
  CountryInfo countryInfo() const override { return {}; }
  std::uint16_t codePage() const override { return 437; }
  std::string keyboardLayout() const override { return {}; }
  std::optional<std::array<std::uint8_t, 128>> upperCaseTable() const override {
    return std::nullopt;
  }
};

// The NetWare station named by NW_STATION; none when unset or unreadable.
std::optional<NetWareStation> loadStation(const System& system) {
  std::optional<std::string> path = system.environment("NW_STATION");
  // An unset or empty variable gives no station silently; a path that fails to load is reported on
  // stderr, and the program goes on without a station.
  if (!path || path->empty()) return std::nullopt;
  std::optional<NetWareStation> station = NetWareStation::load(*path);
  if (!station) std::fprintf(stderr, "NW_STATION: cannot read %s\n", path->c_str());
  return station;
}

// The station's drives and volumes come before the environment's drives.
std::vector<const DriveMappings*> driveSources(const std::optional<NetWareStation>& station,
                                               const DriveMappings& environmentDrives) {
  std::vector<const DriveMappings*> sources;
  // The list borrows pointers to the caller's objects, so both must outlive its users. It has two
  // entries with a station and one without.
  if (station) sources.push_back(&*station);
  sources.push_back(&environmentDrives);
  return sources;
}

}  // namespace

// Members are built in the order of their declaration, whatever the initializer list says, so each
// stands below what it is built from: station after system, files after both drive sources,
// processes after files. Destruction runs the other way, so users go before what they use.
struct LinuxPlatform::Services {
  Services(int argc, char** argv)
      : system(argc, argv),
        station(loadStation(system)),
        environmentDrives(system),
        files(driveSources(station, environmentDrives)),
        processes(files) {}

  LinuxSystem system;
  std::optional<NetWareStation> station;
  EnvironmentDrives environmentDrives;
  LinuxFileSystem files;
  StandardOutputConsole console;
  DefaultCountry country;
  LinuxProcessLauncher processes;
  NoNetWareShell noNetWareShell;
  // Built from the station member itself, so it must stay declared below it; with no station it
  // stays empty and netwareShell() falls back to noNetWareShell.
  std::optional<SimulatedNetWareShell> simulatedShell =
      station ? std::optional<SimulatedNetWareShell>(std::in_place, *station) : std::nullopt;
  NetWareShell& netwareShell() {
    return simulatedShell ? static_cast<NetWareShell&>(*simulatedShell) : noNetWareShell;
  }
};

// Services is made first and sits on the heap, so its members keep the addresses that the
// Platform's references are bound to.
LinuxPlatform::LinuxPlatform(int argc, char** argv)
    : services_(std::make_unique<Services>(argc, argv)),
      platform_(std::make_unique<Platform>(Platform{services_->system, services_->files,
                                                    services_->console, services_->country,
                                                    services_->processes,
                                                    services_->netwareShell()})) {}

// Defined here because deleting Services needs its complete type, which only this source file has.
LinuxPlatform::~LinuxPlatform() = default;

}  // namespace tessaryn::platform
