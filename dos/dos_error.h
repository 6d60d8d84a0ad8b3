#pragma once
// DOS error codes, as DOS itself reports them. The platform maps host errors
// to these, and traces show them, so a site administrator reads the same
// numbers as on a DOS workstation.

#include <cstdint>

namespace tessaryn::dos {

// A result nobody may drop: a call that returns one is checked, or says in
// a comment why its failure changes nothing. Compares and prints as its number.
enum [[nodiscard]] DosError : std::uint16_t{};

inline constexpr DosError kSuccess{0};
inline constexpr DosError kInvalidFunction{1};
inline constexpr DosError kFileNotFound{2};
inline constexpr DosError kPathNotFound{3};
inline constexpr DosError kTooManyOpenFiles{4};
inline constexpr DosError kAccessDenied{5};
inline constexpr DosError kInvalidHandle{6};
inline constexpr DosError kNotEnoughMemory{8};
inline constexpr DosError kBadFormat{11};
inline constexpr DosError kInvalidAccess{12};
inline constexpr DosError kInvalidDrive{15};
inline constexpr DosError kNotSameDevice{17};
inline constexpr DosError kNoMoreFiles{18};
inline constexpr DosError kWriteFault{29};
inline constexpr DosError kReadFault{30};
inline constexpr DosError kGeneralFailure{31};
inline constexpr DosError kSharingViolation{32};
inline constexpr DosError kLockViolation{33};
inline constexpr DosError kDiskFull{39};
inline constexpr DosError kFileExists{80};
inline constexpr DosError kCannotMake{82};

// Whether a call failed for want of a resource (a handle, memory): such a
// failure says nothing of the file asked for, which is never taken for
// missing because of it.
inline constexpr bool isShortage(DosError error) {
  return error == kTooManyOpenFiles || error == kNotEnoughMemory;
}
}  // namespace tessaryn::dos
