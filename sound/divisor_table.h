#pragma once
// The timer divisors of the notes: seven octaves of twelve semitones.

#include <array>
#include <cstdint>

namespace tessaryn {

inline constexpr int kNoteCount = 84;

// Index 0 is the lowest note, index 83 sounds at about 8 kHz; each index is a
// semitone above the one before. Index 83 is 149, 57 is 670, 0 is 18019.
using DivisorTable = std::array<std::uint16_t, kNoteCount>;

DivisorTable buildDivisorTable();

}  // namespace tessaryn
