/*
 * Picks the site.env of a program, and answers variable lookups from the host first and that file
 * second.
 */
#include "platform/site_environment_system.h"

#include <utility>

#include "platform/site_directories.h"
#include "platform/small_host_file.h"

namespace tessaryn::platform {

SiteEnvironmentSystem::SiteEnvironmentSystem(System& host, SiteEnvironment site)
    : host_(host), site_(std::move(site)) {
  // Asks whether the variable is set, not what it holds: one set to an empty text still displaces
  // the file's value. It is settled once, here, so usedValue needs no host.
  for (const auto& [name, value] : site_.values)
    if (host_.environment(name)) site_.setByEnvironment.insert(name);
}

std::optional<std::string> SiteEnvironmentSystem::environment(std::string_view name) const {
  if (std::optional<std::string> value = host_.environment(name)) return value;
  return site_.usedValue(name);
}

SiteEnvironment findSiteEnvironment(const System& host) {
  const SiteDirectories directories =
      siteDirectoriesOf(host.programPath(), host.configurationDirectory());
  for (const std::string& directory : {directories.program, directories.configuration}) {
    if (directory.empty()) continue;
    const std::string path = directory + std::string(kSiteEnvironmentName);
    SmallHostFile file = readSmallHostFile(path, kSiteEnvironmentLimit);
    // Only a missing file moves the search to the next directory. One that is there but cannot be
    // read ends it, with readFailure set and no values.
    if (!file.found) continue;
    SiteEnvironment site = file.failure ? SiteEnvironment{} : parseSiteEnvironment(file.text);
    site.hostPath = path;
    site.readFailure = file.failure;
    if (file.cut)
      site.problems.push_back("longer than " + std::to_string(kSiteEnvironmentLimit) +
                              " bytes: the rest is not read");
    return site;
  }
  return {};
}

}  // namespace tessaryn::platform
