#include "sound/divisor_table.h"

#include <cmath>

#include "sound/nearest.h"

namespace tessaryn {

DivisorTable buildDivisorTable() {
  DivisorTable table{};
  // The timer clock over 8000 Hz, then a semitone lower at each step down:
  // the same products, in the same order, as the table has always been built.
  double divisor = 149.1475;
  const double semitone = std::exp(std::log(2.0) / 12.0);
  for (int index = kNoteCount - 1; index >= 0; --index) {
    table[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(nearestWhole(divisor));
    divisor *= semitone;
  }
  return table;
}

}  // namespace tessaryn
