#pragma once
// The sharing rule as cases: a file held open with one access and sharing,
// and what a second open with another gets. One table for every place that
// must keep the rule: two handles of one process, two processes.

#include "dos/dos_error.h"
#include "platform/file_system.h"

namespace tessaryn::testing {

struct SharingCase {
  platform::FileAccess heldAccess;
  platform::FileSharing heldSharing;
  platform::FileAccess access;
  platform::FileSharing sharing;
  dos::DosError result;
};

namespace sharing_cases {
using A = platform::FileAccess;
using S = platform::FileSharing;
inline constexpr SharingCase kAll[] = {
    {A::ReadWrite, S::DenyAll, A::Read, S::DenyNone, dos::kSharingViolation},
    {A::Read, S::DenyNone, A::ReadWrite, S::DenyAll, dos::kSharingViolation},
    {A::Read, S::DenyNone, A::Read, S::DenyNone, dos::kSuccess},
    {A::ReadWrite, S::DenyNone, A::ReadWrite, S::DenyNone, dos::kSuccess},
    {A::Read, S::DenyWrite, A::Read, S::DenyWrite, dos::kSuccess},
    {A::Read, S::DenyWrite, A::Read, S::DenyNone, dos::kSuccess},
    {A::Read, S::DenyWrite, A::ReadWrite, S::DenyNone, dos::kSharingViolation},
    {A::ReadWrite, S::DenyNone, A::Read, S::DenyWrite, dos::kSharingViolation},
    {A::Write, S::DenyRead, A::Read, S::DenyNone, dos::kSharingViolation},
    {A::Write, S::DenyRead, A::Write, S::DenyNone, dos::kSuccess},
};
}  // namespace sharing_cases

inline constexpr const auto& kSharingCases = sharing_cases::kAll;

}  // namespace tessaryn::testing
