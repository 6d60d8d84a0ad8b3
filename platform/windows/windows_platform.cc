#include "platform/windows/windows_platform.h"

#include "platform/assembly/platform_assembly.h"
#include "platform/host_names.h"
#include "platform/windows/host_places_system.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_country.h"
#include "platform/windows/windows_errors.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_process_launcher.h"
#include "platform/windows/windows_sound.h"
#include "platform/windows/windows_system.h"

namespace tessaryn::platform {
namespace {

// Windows' own pieces of the platform. No NetWare client runs on today's
// Windows: the station is the simulated one NW_STATION names, or none.
struct WindowsPieces {
  explicit WindowsPieces(const SiteBasis& basis)
      : country(basis.system),
        console(basis.system, country.codePage()),
        reasons(console.codePage()),
        places(basis.system, basis.station.driveSources()),
        programBase(places),
        files(basis.station.driveSources(), HostNames(basis.charset, country)),
        processes(files, HostNames(basis.charset, country)),
        sound(basis.system) {}

  WindowsCountry country;
  WindowsConsole console;
  WindowsFailureReasons reasons;
  HostPlacesSystem places;  // the program's folder beyond the drive mappings
  System& programBase;
  WindowsFileSystem files;
  WindowsProcessLauncher processes;
  WindowsSound sound;
};

}  // namespace

struct WindowsPlatform::Services {
  Services() : assembly(host) {
    host.runBeforeExit([this] {
      assembly.pieces().console.flushStandardOutput();
      assembly.pieces().sound.shutDown();
    });
  }

  WindowsSystem host;  // the host's own values (UTF-8)
  PlatformAssembly<WindowsPieces> assembly;
};

WindowsPlatform::WindowsPlatform() : services_(std::make_unique<Services>()) {}

// Defined here, where Services is complete, as unique_ptr needs for deleting it.
WindowsPlatform::~WindowsPlatform() = default;

Platform& WindowsPlatform::platform() { return services_->assembly.platform(); }

}  // namespace tessaryn::platform
