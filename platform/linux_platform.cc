#include "platform/linux_platform.h"

#include <cstdio>
#include <vector>

#include "platform/environment_drives.h"
#include "platform/linux_file_system.h"
#include "platform/linux_process_launcher.h"
#include "platform/linux_system.h"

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

}  // namespace

struct LinuxPlatform::Services {
  Services(int argc, char** argv)
      : system(argc, argv),
        environmentDrives(system),
        files(std::vector<const DriveMappings*>{&environmentDrives}),
        processes(files) {}

  LinuxSystem system;
  EnvironmentDrives environmentDrives;
  LinuxFileSystem files;
  StandardOutputConsole console;
  DefaultCountry country;
  LinuxProcessLauncher processes;
  NoNetWareShell netwareShell;
};

LinuxPlatform::LinuxPlatform(int argc, char** argv)
    : services_(std::make_unique<Services>(argc, argv)),
      platform_(std::make_unique<Platform>(Platform{services_->system, services_->files,
                                                    services_->console, services_->country,
                                                    services_->processes,
                                                    services_->netwareShell})) {}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace tessaryn::platform
