#pragma once
// The process and its surroundings: environment, command line, clock, exit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_date_time.h"
#include "platform/site_environment.h"

namespace tessaryn::platform {

class System {
 public:
  virtual ~System() = default;
  // An environment variable by its exact name; nullopt when unset. A site
  // variable the environment leaves unset has site.env's value.
  virtual std::optional<std::string> environment(std::string_view name) const = 0;
  // The path the program was started with, as DOS would give it.
  virtual std::string programPath() const = 0;
  // Where the OS keeps the program's configuration when the program lies in
  // no PREFIX/bin of its own, with a trailing separator ("C:\ProgramData\tessaryn\"
  // on Windows); empty where there is no such place.
  virtual std::string configurationDirectory() const { return {}; }
  // The site.env that gives the site variables the environment leaves unset
  // (platform/site_environment.h); an empty one where there is none.
  virtual SiteEnvironment siteEnvironment() const { return {}; }
  // The command-line parameters after the program path.
  virtual const std::vector<std::string>& parameters() const = 0;
  // The local date and time now.
  virtual dos::LocalDateTime now() const = 0;
  // The DOS version the program sees, major * 256 + minor.
  virtual std::uint16_t dosVersion() const = 0;
  // Ends the process; the output written so far is flushed.
  [[noreturn]] virtual void exitProcess(int status) = 0;
};

}  // namespace tessaryn::platform
