/*
 * Compares whole argument lists for tails with a name, without one, and too short or blank to hold
 * one.
 */
#include "platform/query_arguments.h"

#include <gtest/gtest.h>

namespace tessaryn::platform {
namespace {

TEST(QueryProgramArguments, TheNameIsOneArgumentBetweenTheQuestionAndTheBuffer) {
  using Arguments = std::vector<std::string>;
  // In the `J  DE LA MARE` case the two blanks before the name go, the two inside it stay, and the
  // tab ends it. Quotes and `;` are ordinary characters here.
  struct Case {
    std::string_view tail;
    Arguments expected;
  } cases[] = {
      {"-u 3 255", {"-u", "3", "255"}},
      {"-n JOHN 3 255", {"-n", "JOHN", "3", "255"}},
      {"-n JOHN SMITH 3 255", {"-n", "JOHN SMITH", "3", "255"}},
      {"-n  J  DE LA MARE\t-2147418112 255", {"-n", "J  DE LA MARE", "-2147418112", "255"}},
      {"  -u\t3   255  ", {"-u", "3", "255"}},
      {"  -n\tJOHN  3 255 ", {"-n", "JOHN", "3", "255"}},
      {"-n \"J&B\" ;rm 3 255", {"-n", "\"J&B\" ;rm", "3", "255"}},
      {"", {}},
      {" \t ", {}},
      {"3 255", {"3", "255"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(queryProgramArguments(c.tail), c.expected);
  }
}

}  // namespace
}  // namespace tessaryn::platform
