#pragma once
// The process as the program sees it on Linux: the command-line parameters,
// the environment's values and the program path converted from the host's
// character set to the active code page (platform/host_charset.h), so that
// `-u:jiří` typed on a UTF-8 terminal is the name JIŘÍ of code page 852. A
// character the code page lacks becomes its plain form, or "_". Without a
// host character set (DOS_CONSOLE=raw, a C or POSIX locale) the bytes pass
// as they are. The platform's own readers of host paths (DOS_DRIVE_x,
// NW_STATION) use the host's System, unconverted.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/country.h"
#include "platform/host_charset.h"
#include "platform/system.h"

namespace tessaryn::platform {

class CodePageSystem final : public System {
 public:
  // All three must outlive this; the country's code page is asked on each use,
  // since the program may adopt another once it has chosen its language.
  CodePageSystem(System& host, const Country& country, const HostCharset& charset)
      : host_(host), country_(country), charset_(charset) {}

  std::optional<std::string> environment(std::string_view name) const override;
  std::string programPath() const override;
  std::string configurationDirectory() const override {
    return converted(host_.configurationDirectory());
  }
  // Its path, values and problems converted as the environment's values are.
  SiteEnvironment siteEnvironment() const override;
  const std::vector<std::string>& parameters() const override;
  dos::LocalDateTime now() const override { return host_.now(); }
  std::uint16_t dosVersion() const override { return host_.dosVersion(); }
  // The host's exitProcess does not return; one that did would still end here.
  [[noreturn]] void exitProcess(int status) override {
    host_.exitProcess(status);
    std::abort();
  }

 private:
  std::string converted(std::string_view text) const;

  System& host_;
  const Country& country_;
  const HostCharset& charset_;
  mutable std::vector<std::string> parameters_;
  mutable std::uint16_t parametersCodePage_ = 0;  // 0: not converted yet
};

}  // namespace tessaryn::platform
