#pragma once
// site.env: the site's own values of the variables that name the site, for
// every way a user logs in (su, runuser, ssh, cron, a display manager, a
// Windows logon), whatever of the environment each of them passes on. The
// program reads the file itself, no shell: a line is NAME=value, "#" begins
// a comment line, and a backslash is a backslash (NB=C:\NB). A value set in
// the environment wins over the file's.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure_reasons.h"

namespace tessaryn::platform {

// The file's name, beside the program and in the configuration directory.
inline constexpr std::string_view kSiteEnvironmentName = "site.env";
// A larger file is read this far; the rest is a problem.
inline constexpr std::size_t kSiteEnvironmentLimit = 64 * 1024;

struct SiteEnvironment {
  // The file read, as a host path; empty when there is none.
  std::string hostPath;
  // Set when the file is there but could not be read: it gives nothing.
  std::optional<HostFailure> readFailure;
  // Each site variable the file sets (the last line of a name wins).
  std::map<std::string, std::string, std::less<>> values;
  // Those of them that the environment sets itself, so the file's value is
  // not used.
  std::set<std::string, std::less<>> setByEnvironment;
  // Each line the file gives no value by, as "line N: what is wrong".
  std::vector<std::string> problems;

  // The file's value of `name` that the run uses; nullopt when none.
  std::optional<std::string> usedValue(std::string_view name) const;
};

// NB, PMRSC, NW_STATION, DOS_DRIVE_A to DOS_DRIVE_Z, DOS_COUNTRY,
// DOS_CODEPAGE, DOS_CONSOLE, DOS_SPEAKER: the names site.env may set.
bool isSiteVariable(std::string_view name);

// The values and problems of a site.env's text. Blanks around the name and
// the value are left out, as is one pair of quotes around the whole value
// (as /etc/environment has them); a UTF-8 byte-order mark at the start and
// a carriage return at a line's end are no part of the text. A line that
// names no site variable, has no "=", or holds a NUL gives nothing.
SiteEnvironment parseSiteEnvironment(std::string_view text);

}  // namespace tessaryn::platform
