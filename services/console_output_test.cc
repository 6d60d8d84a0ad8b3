/*
 * Checks paging against the exact text written, and the key wait against a clock that the test
 * drives. Paging prints through the console output built into FakeServices, while KeyWait builds
 * its own on a platform whose system is TickingSystem. Because that clock moves when it is read,
 * the number of readings measures how long a wait lasted.
 */
#include "services/console_output.h"

#include <string>

#include <gtest/gtest.h>

#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

using testing::FakeServices;

constexpr std::string_view kPrompt = "Press any key for continue...";

std::string numberedLines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class Paging : public ::testing::Test {
 protected:
  void printLines(int count) {
    for (int i = 1; i <= count; ++i) fake.out.outputLine("line " + std::to_string(i));
  }
  FakeServices fake;
};

TEST_F(Paging, PromptsBeforeTheLineAfterAFullPageAndStartsTheNextPageAtOne) {
  fake.options.pageLength = 24;
  fake.console.keys = {'a', 'b', 'c'};
  printLines(50);
  std::string prompt = std::string(kPrompt) + "\n";
  EXPECT_EQ(fake.output(),
            numberedLines(1, 24) + prompt + numberedLines(25, 48) + prompt + numberedLines(49, 50));
  EXPECT_EQ(fake.console.keys.size(), 1u) << "each prompt consumes one key";
  EXPECT_EQ(fake.out.pageLineCounter(), 2);
}

TEST_F(Paging, NoPagingByDefault) {
  printLines(100);
  EXPECT_EQ(fake.output(), numberedLines(1, 100));
}

TEST_F(Paging, SilencedOutputNeitherCountsNorPausesButConsoleLinesStillAppear) {
  fake.options.pageLength = 2;
  fake.options.noOutput = true;
  printLines(10);
  fake.out.fillPage();
  fake.out.consoleWriteLine("Illegal Username");
  EXPECT_EQ(fake.output(), "Illegal Username\n");
  EXPECT_EQ(fake.out.pageLineCounter(), 0);
}

TEST_F(Paging, FillPageWritesBlankLinesUpToTheEndOfThePage) {
  fake.options.pageLength = 5;
  printLines(2);
  fake.out.fillPage();
  // Two of five lines are counted, so three blank ones follow, each a single space.
  EXPECT_EQ(fake.output(), numberedLines(1, 2) + " \n \n \n");
  // A page of no lines can never be filled; it must not loop.
  fake.options.pageLength = 0;
  fake.out.fillPage();
}

TEST_F(Paging, RuleIsSeventySixLineCharacters) {
  fake.out.outputRule();
  EXPECT_EQ(fake.output(), std::string(76, '\xC4') + "\n");
}

// A clock that moves one second on every reading, so a wait runs out
// without real time passing.
class TickingSystem : public testing::FakeSystem {
 public:
  dos::LocalDateTime now() const override {
    // A wait that never ends would hang the test; the exception turns it into a failure.
    if (++readings > 1000) throw std::runtime_error("the wait does not end");
    dos::LocalDateTime time = clock;
    // Wraps at 86400 as a real time of day does, which lets a wait cross midnight.
    int seconds = (start + readings) % 86400;
    time.hour = seconds / 3600;
    time.minute = seconds / 60 % 60;
    time.second = seconds % 60;
    return time;
  }
  int start = 0;
  mutable int readings = 0;
};

class KeyWait : public ::testing::Test {
 protected:
  TickingSystem system;
  FakeServices fake;
  // Holds references to the members above it and is used by the one below, so the order of
  // declaration matters. All but the system come from the fakes.
  platform::Platform platform{system,        fake.files,   fake.console, fake.country,
                              fake.launcher, fake.noShell, fake.reasons};
  ConsoleOutput out{platform, fake.programOutput, fake.nls, fake.catalogue, fake.options};
};

TEST_F(KeyWait, EndsAfterSixtySecondsWithoutAKeyEvenAcrossMidnight) {
  // The second start is 30 seconds before midnight, so the time of day drops to 0 halfway through
  // the wait.
  for (int start : {10 * 3600, 23 * 3600 + 59 * 60 + 30}) {
    system.start = start;
    system.readings = 0;
    out.waitForKey();
    // The first reading sets the start and each turn of the loop takes one more, so the 61st shows
    // 60 seconds elapsed; the bounds leave one reading either way.
    EXPECT_GE(system.readings, 60) << start;
    EXPECT_LE(system.readings, 62) << start;
  }
}

TEST_F(KeyWait, ConsumesOneWaitingKey) {
  fake.console.keys = {'x', 'y'};
  out.waitForKey();
  EXPECT_EQ(fake.console.keys.size(), 1u);
}

}  // namespace
}  // namespace tessaryn
