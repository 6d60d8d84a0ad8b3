#include "nls/nls.h"

namespace tessaryn {

const Nls::UpperCaseTable& Nls::upperCaseTable() const {
  if (!upperTable_) {
    UpperCaseTable table{};
    for (int i = 0; i < 256; ++i)
      table[static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    // DOS before 3.30 would ask the country's case-map routine; this platform
    // always reports a later version, so the DOS table is the only source.
    if (dosVersionAtLeast(kDos330)) {
      if (auto dosTable = country_.upperCaseTable())
        for (std::size_t i = 0; i < 128; ++i) table[128 + i] = (*dosTable)[i];
    }
    upperTable_ = table;
  }
  return *upperTable_;
}

std::string Nls::upperCase(std::string_view text) const {
  const UpperCaseTable& table = upperCaseTable();
  std::string result(text);
  for (char& c : result) c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
  return result;
}

}  // namespace tessaryn
