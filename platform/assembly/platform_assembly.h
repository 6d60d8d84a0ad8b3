#pragma once
// The platform built the same way on every OS: the system read through
// site.env, the character set, the NetWare side (SiteStation), the values as
// the program sees them in its code page, a launcher that pauses the tick
// while a child runs, and the Platform over them. The OS supplies only its own
// pieces: `OsPieces` is built from the SiteBasis and has the members
//   country, console, reasons, files, processes, sound
// and a System& `programBase`, the system the program's values are read from.
// Problems met on the way are kept as values for the program to report.

#include <optional>
#include <vector>

#include "platform/code_page_system.h"
#include "platform/host_charset.h"
#include "platform/platform.h"
#include "platform/site_environment_system.h"
#include "platform/startup_problem.h"
#include "platform/station/site_station.h"
#include "platform/tick_pausing_launcher.h"

namespace tessaryn::platform {

// What both OSes build before their own pieces; the OS's pieces are built from it.
struct SiteBasis {
  SiteEnvironmentSystem& system;
  const HostCharset& charset;
  const SiteStation& station;
};

template <class OsPieces>
class PlatformAssembly {
 public:
  // `host` is the OS's own System; it must outlive this.
  explicit PlatformAssembly(System& host)
      : system_(host, findSiteEnvironment(host)),
        charset_(HostCharset::fromEnvironment(system_)),
        station_(system_),
        pieces_(SiteBasis{system_, charset_, station_}),
        programSystem_(pieces_.programBase, pieces_.country, charset_),
        launcher_(pieces_.processes, pieces_.sound),
        platform_{programSystem_,
                  pieces_.files,
                  pieces_.console,
                  pieces_.country,
                  launcher_,
                  station_.shell(),
                  pieces_.reasons,
                  pieces_.sound.speaker(),
                  pieces_.sound.tick(),
                  problems()} {}
  PlatformAssembly(const PlatformAssembly&) = delete;
  PlatformAssembly& operator=(const PlatformAssembly&) = delete;

  Platform& platform() { return platform_; }
  OsPieces& pieces() { return pieces_; }

 private:
  std::vector<StartupProblem> problems() const {
    std::vector<StartupProblem> found;
    if (const std::optional<StartupProblem>& problem = station_.problem())
      found.push_back(*problem);
    return found;
  }

  SiteEnvironmentSystem system_;  // the host's own values with site.env's
  HostCharset charset_;
  SiteStation station_;  // the simulated NetWare station, the drives, the shell
  OsPieces pieces_;
  CodePageSystem programSystem_;  // the values as the program sees them, in the code page
  TickPausingLauncher<decltype(OsPieces::sound)> launcher_;  // no tick while a child runs
  Platform platform_;
};

}  // namespace tessaryn::platform
