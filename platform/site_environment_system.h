#pragma once
// The process with site.env's values for the site variables its environment
// leaves unset. Each platform makes one at start-up over the host's System,
// before anything reads the environment, and reads the environment only
// through it.

#include <cstdlib>
#include <string>

#include "platform/site_environment.h"
#include "platform/system.h"

namespace tessaryn::platform {

class SiteEnvironmentSystem final : public System {
 public:
  // `host` must outlive this.
  SiteEnvironmentSystem(System& host, SiteEnvironment site);

  std::optional<std::string> environment(std::string_view name) const override;
  std::string programPath() const override { return host_.programPath(); }
  std::string configurationDirectory() const override { return host_.configurationDirectory(); }
  SiteEnvironment siteEnvironment() const override { return site_; }
  const std::vector<std::string>& parameters() const override { return host_.parameters(); }
  dos::LocalDateTime now() const override { return host_.now(); }
  std::uint16_t dosVersion() const override { return host_.dosVersion(); }
  [[noreturn]] void exitProcess(int status) override {
    host_.exitProcess(status);
    std::abort();
  }

 private:
  System& host_;
  SiteEnvironment site_;
};

// The site.env of the program `host` runs: the one beside the program, else
// the one in its configuration directory (platform/site_directories.h); an
// empty one when neither is there. A program whose directory is unknown
// looks in its configuration directory only, never in the current one.
SiteEnvironment findSiteEnvironment(const System& host);

}  // namespace tessaryn::platform
