/*
 * Converts names between host text and code-page bytes and folds them for comparison; each method
 * tests raw() before it touches country_, which is null in a default-constructed object.
 */
#include "platform/host_names.h"

#include "dos/code_pages.h"
#include "dos/dos_path.h"
#include "dos/unicode_case.h"

namespace tessaryn::platform {

std::string HostNames::toHost(std::string_view dosName) const {
  if (raw()) return std::string(dosName);
  return charset_->toHost(dosName, country_->codePage());
}

std::string HostNames::toDos(std::string_view hostName) const {
  if (raw()) return std::string(hostName);
  return charset_->toCodePage(hostName, country_->codePage(), '_');
}

std::string HostNames::folded(std::string_view dosName) const {
  std::string upper = dos::upperAscii(dosName);
  if (raw()) return upper;
  const std::uint16_t codePage = country_->codePage();
  // upperAscii has dealt with the bytes below 0x80; of the others, 0xEC (ý) in page 852 becomes
  // 0xED (Ý).
  for (char& c : upper)
    if (static_cast<std::uint8_t>(c) >= 0x80)
      c = static_cast<char>(dos::upperCaseByte(static_cast<std::uint8_t>(c), codePage));
  return upper;
}

}  // namespace tessaryn::platform
