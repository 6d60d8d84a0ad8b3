#pragma once
// Names on the host as DOS names: a host name is shown and compared in the
// active code page, a DOS name is looked for (and created) in the host's
// character set. A host name with a character the code page lacks is known
// under a stable substitute: the character's plain form, or "_" ("日記.txt"
// is "__.TXT"), which still finds it. Without a host character set names are
// bytes and compare in ASCII letter case only, as DOS's own FAT names did.

#include <string>
#include <string_view>

#include "platform/country.h"
#include "platform/host_charset.h"

namespace tessaryn::platform {

class HostNames {
 public:
  // Bytes as they are.
  HostNames() = default;
  // Both must outlive this; the country's code page is asked on each use.
  HostNames(const HostCharset& charset, const Country& country)
      : charset_(&charset), country_(&country) {}

  // A DOS name (code-page bytes) as the host writes it.
  std::string toHost(std::string_view dosName) const;
  // A host name as a DOS name, in the code page.
  std::string toDos(std::string_view hostName) const;
  // A DOS name in upper case, as names are compared: by the code page's
  // letters (č and Č are one), or in ASCII only when names are bytes.
  std::string folded(std::string_view dosName) const;
  // The code page names are converted to; 0 when names are bytes.
  std::uint16_t codePage() const { return raw() ? 0 : country_->codePage(); }

 private:
  bool raw() const { return !charset_ || charset_->raw(); }

  const HostCharset* charset_ = nullptr;
  const Country* country_ = nullptr;
};

}  // namespace tessaryn::platform
