#pragma once
// Rounding to the nearest whole number, halves away from zero, as
// std::lround rounds: written out, so that the program needs nothing of the
// maths library and a start of it loads none.

namespace tessaryn {

// `value` rounded; it must lie within the range of long.
constexpr long nearestWhole(double value) {
  if (value < 0) return -nearestWhole(-value);
  const auto whole = static_cast<long>(value);  // towards zero
  // Exact: the part after the point of a double is a double.
  return value - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

}  // namespace tessaryn
