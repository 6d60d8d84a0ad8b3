/*
 * Packs a local date and time into 32 bits, clamping by the year alone.
 */
#include "dos/dos_date_time.h"

namespace tessaryn::dos {

std::uint32_t packDosDateTime(const LocalDateTime& t) {
  if (t.year < 1980) return (1u << 5 | 1u) << 16;
  if (t.year > 2107) {
    return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  }
  // The checks above keep year - 1980 within 0 to 127, its seven bits; the other fields are not
  // checked and must arrive in range.
  std::uint32_t date = static_cast<std::uint32_t>(t.year - 1980) << 9 |
                       static_cast<std::uint32_t>(t.month) << 5 | static_cast<std::uint32_t>(t.day);
  std::uint32_t time = static_cast<std::uint32_t>(t.hour) << 11 |
                       static_cast<std::uint32_t>(t.minute) << 5 |
                       static_cast<std::uint32_t>(t.second / 2);
  return date << 16 | time;
}

}  // namespace tessaryn::dos
