/*
 * Matches a name against a DOS pattern by splitting both at their last dot and running the same
 * glob over the bases and then the extensions; both must match.
 */
#include "dos/dos_wildcard.h"

namespace tessaryn::dos {
namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Base and extension; a leading dot ("".profile") belongs to the base.
std::pair<std::string_view, std::string_view> splitExtension(std::string_view text) {
  std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

bool onlyWildcards(std::string_view pattern) {
  return pattern.find_first_not_of("*?") == std::string_view::npos;
}

// Iterative glob with single-star backtracking: linear in practice, never
// exponential.
bool matchesPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(text[t]))) {
      ++p;
      ++t;
    } else if (starAt != std::string_view::npos) {
      // On a mismatch the last star takes one more character: for "A*Z" and "ABCZ" it grows over
      // B, then C, until Z meets Z.
      p = starAt + 1;
      t = ++resumeAt;
    } else {
      return false;
    }
  }
  // The text is used up: leftover "*" and "?" may stand for nothing, while any other character
  // fails the match.
  return onlyWildcards(pattern.substr(p));
}

}  // namespace

bool matchesDosWildcard(std::string_view pattern, std::string_view name) {
  // "*" needs this exit: once split it has an empty extension and would refuse "NB.ID".
  if (pattern == "*" || pattern == "*.*") return true;
  auto [patternBase, patternExtension] = splitExtension(pattern);
  auto [nameBase, nameExtension] = splitExtension(name);
  return matchesPart(patternBase, nameBase) && matchesPart(patternExtension, nameExtension);
}

}  // namespace tessaryn::dos
