#include "dos/dos_wildcard.h"

#include <gtest/gtest.h>

namespace tessaryn::dos {
namespace {

TEST(DosWildcard, MatchesAsADirectorySearchDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "NB.ID", true},
      {"*.*", "STAFF", true},
      {"*.*", ".hidden", true},
      {"*", "A.B.C", true},
      {"*.CNB", "0000001A.CNB", true},
      {"*.cnb", "0000001a.Cnb", true},
      {"*.CNB", "0000001A.CNM", false},
      {"*.CNB", "CNB", false},
      {"*.CNB", "A.CNB.BAK", false},
      {"*.", "STAFF", true},
      {"*.", "NB.ID", false},
      {"NB.?D", "nb.id", true},
      {"NB.?D", "NB.D", false},
      {"FOO?.TXT", "FOO.TXT", true},
      {"FOO?.TXT", "FOOD.TXT", true},
      {"FOO?.TXT", "FOODS.TXT", false},
      {"NB", "NB", true},
      {"NB", "NB.ID", false},
      {"A*Z.*", "ABCZ.X", true},
      {"A*Z.*", "ABCY.X", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesDosWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

}  // namespace
}  // namespace tessaryn::dos
