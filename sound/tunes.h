#pragma once
// The program's tunes.

#include <string_view>

namespace tessaryn {

// At the end of a run that found something.
inline constexpr std::string_view kFoundTune = "t200o3c16g8o4c16";
// Before the run ends for an illegal user name.
inline constexpr std::string_view kIllegalUserTune = "t200o1f8d4c<1";
// Before the run ends after an internal error. "t300" is out of range and
// leaves the tempo at 120: each F lasts 5 ticks, the rest between them 9.
inline constexpr std::string_view kInternalErrorTune = "t300o3 f8 n0 f8";

}  // namespace tessaryn
