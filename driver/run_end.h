#pragma once
// How a run ends: the value the main sequence hands back to main, which
// ends the process with the exit status made from it.

#include <cstdint>

namespace tessaryn {

inline constexpr int kExitUsage = 200;
inline constexpr int kExitIllegalUser = 222;
inline constexpr int kExitInternalError = 233;

enum class RunEndReason {
  Finished,       // the checks ran; the code is the count
  UsageShown,     // -? or -h: the paged usage screen (exit code 200)
  HelpShown,      // --help: the usage text unpaged, exit code 0, as VersionShown
  IllegalUser,    // no usable user name (exit code 222)
  VersionShown,   // --version: exit code 0, without the exit-code rules or pauses
  InternalError,  // memory ran out (exit code 233); ends the process directly
};

struct RunEnd {
  RunEndReason reason = RunEndReason::Finished;
  std::int16_t code = 0;
};

inline constexpr RunEnd usageShown() { return {RunEndReason::UsageShown, kExitUsage}; }
inline constexpr RunEnd illegalUser() { return {RunEndReason::IllegalUser, kExitIllegalUser}; }
inline constexpr RunEnd helpShown() { return {RunEndReason::HelpShown, 0}; }
inline constexpr RunEnd versionShown() { return {RunEndReason::VersionShown, 0}; }
inline constexpr RunEnd finished(std::int16_t count) { return {RunEndReason::Finished, count}; }

}  // namespace tessaryn
