#include "platform/linux/linux_platform.h"

#include <cstdio>
#include <string>

#include "platform/code_page_system.h"
#include "platform/host_charset.h"
#include "platform/linux/linux_console.h"
#include "platform/linux/linux_country.h"
#include "platform/linux/linux_failure_reasons.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_process_launcher.h"
#include "platform/linux/linux_sound.h"
#include "platform/linux/linux_system.h"
#include "platform/site_environment_system.h"
#include "platform/station/site_station.h"
#include "platform/linux/standard_streams.h"
#include "platform/tick_pausing_launcher.h"

namespace tessaryn::platform {
namespace {

// NW_STATION's file could not be read: said before the console is made.
void tellStartupProblem(const std::string& problem) {
  std::fputs(problem.c_str(), stderr);
}

}  // namespace

struct LinuxPlatform::Services {
  Services(int argc, char** argv)
      : streamsReady((prepareStandardStreams(), true)),
        host(argc, argv),
        system(host, findSiteEnvironment(host)),
        charset(HostCharset::fromEnvironment(system)),
        country(system),
        programSystem(system, country, charset),
        station(system, tellStartupProblem),
        files(station.driveSources(), "/proc/self/mounts", HostNames(charset, country)),
        console(system, country.codePage()),
        reasons(console),
        processes(files, HostNames(charset, country)),
        sound(system),
        launcher(processes, sound) {
    host.runBeforeExit([this] { console.flushStandardOutput(); });
  }

  bool streamsReady;  // first: before any service opens a file
  LinuxSystem host;
  // The host's own values with site.env's: the platform reads host paths from it.
  SiteEnvironmentSystem system;
  HostCharset charset;
  LinuxCountry country;
  CodePageSystem programSystem;  // the values as the program sees them, in the code page
  SiteStation station;  // the simulated NetWare station, the drives, the shell
  LinuxFileSystem files;
  LinuxConsole console;
  LinuxFailureReasons reasons;
  LinuxProcessLauncher processes;
  LinuxSound sound;
  TickPausingLauncher<LinuxSound> launcher;  // no tick while a child runs
};

LinuxPlatform::LinuxPlatform(int argc, char** argv)
    : services_(std::make_unique<Services>(argc, argv)),
      platform_(std::make_unique<Platform>(Platform{services_->programSystem, services_->files,
                                                    services_->console, services_->country,
                                                    services_->launcher,
                                                    services_->station.shell(),
                                                    services_->reasons,
                                                    services_->sound.speaker(),
                                                    services_->sound.tick()})) {}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace tessaryn::platform
