#pragma once
// The fixed-layout user profiles "cnmail.pro" and "winpmail.pro": the same
// fields at byte offsets that differ by 2 for all but the first.

#include <cstdint>
#include <string>

#include "platform/open_file.h"

namespace tessaryn {

struct FixedProfileLayout {
  std::int64_t homeMailbox;            // NUL-ended text
  std::int64_t mhsMailboxName;         // NUL-ended text
  std::int64_t mhsApplicationDir;      // NUL-ended text
  std::int64_t scanMhsApplicationDir;  // one byte, not 0 = yes
  std::int64_t mhsAddress;             // NUL-ended text
};

inline constexpr FixedProfileLayout kCnmailProLayout{92, 365, 458, 470, 477};
inline constexpr FixedProfileLayout kWinpmailProLayout{92, 367, 460, 472, 479};

struct FixedProfile {
  std::string homeMailbox;        // at most 79; empty when the profile gives none
  std::string mhsMailboxName;     // at most kMaxMhsName
  std::string mhsApplicationDir;  // at most kMaxMhsName
  std::string mhsAddress;         // at most kMaxMhsAddress
  bool scanMhsApplicationDir = false;
};

// The profile's fields, each cut to its width and freed of blanks and tabs.
// A field beyond the end of the file is empty (the flag false).
FixedProfile readFixedProfile(platform::OpenFile& file, const FixedProfileLayout& layout);

}  // namespace tessaryn
