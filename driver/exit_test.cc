/*
 * Checks how a run ends: the status computed from a run's end, with its trace line and key pauses,
 * and the abrupt end when memory runs out. The status tests build a new FakeServices per case, set
 * options, then read back the status, the keys left over and the captured output. The fatal-end
 * tests rely on the fake system throwing ProcessExit where a real one would end the process, so
 * the status can be inspected. Real memory exhaustion is provoked only in a death test's child
 * process.
 */
#include "driver/exit.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

using testing::FakeServices;
using testing::ProcessExit;

int exitStatus(FakeServices& fake, std::int16_t code) {
  return exitStatus(finished(code), fake.options, fake.out, fake.trace);
}

TEST(ExitStatus, ReportsTheCodeUnderTheModesRules) {
  // Without skelmorCompat the status is the code's low byte, so -1 gives 255; with it, 150 is the
  // last code kept and 151 gives 0.
  struct Case {
    bool skelmorCompat;
    std::int16_t code;
    int status;
  } cases[] = {
      {false, 0, 0},     {false, 99, 99}, {false, -1, 255}, {false, 200, 200},
      {false, 233, 233}, {true, -1, 0},   {true, 150, 150}, {true, 151, 0},
      {true, 200, 0},    {true, 222, 0},  {true, 7, 7},
  };
  for (const auto& c : cases) {
    FakeServices fake;
    fake.options.skelmorCompat = c.skelmorCompat;
    EXPECT_EQ(exitStatus(fake, c.code), c.status) << c.skelmorCompat << " " << c.code;
  }
}

TEST(ExitStatus, PausesAsTheOptionsAsk) {
  // Three keys are queued and each pause takes one, so code 5 with both options leaves one key.
  // pauseIfFound alone takes none for 0 or 150, but one for 149.
  struct Case {
    bool pauseIfFound, pauseAlways;
    std::int16_t code;
    std::size_t keysTaken;
  } cases[] = {
      {true, false, 3, 1},   {true, false, 0, 0}, {true, false, 150, 0},
      {true, false, 149, 1}, {false, true, 0, 1}, {true, true, 5, 2},
  };
  for (const auto& c : cases) {
    FakeServices fake;
    fake.console.keys = {'a', 'b', 'c'};
    fake.options.pauseIfFound = c.pauseIfFound;
    fake.options.pauseAlways = c.pauseAlways;
    exitStatus(fake, c.code);
    EXPECT_EQ(3 - fake.console.keys.size(), c.keysTaken) << c.code;
  }
}

TEST(ExitStatus, TheVersionEndsWithZeroWithoutTraceOrPause) {
  FakeServices fake;
  fake.trace.setOn(true);
  fake.options.pauseAlways = true;
  fake.console.keys = {'a'};
  EXPECT_EQ(exitStatus(versionShown(), fake.options, fake.out, fake.trace), 0);
  EXPECT_EQ(fake.output(), "");
  EXPECT_EQ(fake.console.keys.size(), 1u);
  // Comes after the key count, because pauseAlways makes this ordinary end take the queued key.
  EXPECT_EQ(exitStatus(illegalUser(), fake.options, fake.out, fake.trace), 222);
}

TEST(ExitStatus, TracesTheFinalCode) {
  FakeServices fake;
  fake.trace.setOn(true);
  // Turns 222 into 0, which shows that the trace carries the reported status and not the run's own
  // code.
  fake.options.skelmorCompat = true;
  exitStatus(fake, 222);
  EXPECT_EQ(fake.output(), "# ERRORLEVEL=0\n");
}

TEST(InternalError, LineIsWrittenUnconvertedEvenUnderNoOutput) {
  FakeServices fake;
  fake.options.noOutput = true;
  fake.options.skelmorCompat = false;
  EXPECT_THROW(
      {
        try {
          failInternal("Heap Error", InternalErrorEnd{fake.programOutput, fake.options, fake.out,
                                                      fake.trace, fake.system});
        } catch (const ProcessExit& exit) {
          EXPECT_EQ(exit.status, 233);
          // Rethrown so that EXPECT_THROW still sees the exception after the status check.
          throw;
        }
      },
      ProcessExit);
  EXPECT_EQ(fake.output(), "+++ internal error: Heap Error\n");
}

// AddressSanitizer answers an allocation beyond its limit itself, with a
// report, before the new-handler is asked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// A memory request that cannot be met ends the run with the error line and
// exit code 233, in a child process of its own.
TEST(HeapErrorDeathTest, ExhaustedMemoryEndsTheRunWith233) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer answers a huge allocation itself";
  EXPECT_EXIT(
      {
        FakeServices fake;
        const HeapErrorHandler heapErrors(fake.programOutput, fake.options, fake.out, fake.trace,
                                          fake.system);
        try {
          void* never = ::operator new (std::size_t{1} << 62);
          ::operator delete(never);
        } catch (const ProcessExit& exit) {
          // EXPECT_EXIT matches the child's stderr, while the fake keeps its output in memory, so
          // the text is copied over before _Exit.
          std::fputs(fake.output().c_str(), stderr);
          std::_Exit(exit.status);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(233), "\\+\\+\\+ internal error: Heap Error");
}

// Once the run is over, a failed request is the library's own again: no
// handler reaches into a run that has gone.
TEST(HeapErrorHandler, GoesWithTheRun) {
  {
    FakeServices fake;
    // Declared after fake, so it is destroyed first and never outlives the services it refers to.
    const HeapErrorHandler heapErrors(fake.programOutput, fake.options, fake.out, fake.trace,
                                      fake.system);
    EXPECT_NE(std::get_new_handler(), nullptr);
  }
  EXPECT_EQ(std::get_new_handler(), nullptr);
}

}  // namespace
}  // namespace tessaryn
