#pragma once
// The Windows API speaks UTF-16; the platform's own strings are UTF-8 (the
// host character set of the Windows build, see host_charset.cc here).

#include <string>
#include <string_view>

namespace tessaryn::platform {

// A byte that is not UTF-8 becomes U+FFFD.
std::wstring wideOf(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string utf8Of(std::wstring_view wide);

}  // namespace tessaryn::platform
