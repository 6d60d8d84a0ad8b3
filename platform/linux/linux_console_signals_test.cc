// A signal that ends the program while the console holds collected output:
// each runs in a child process whose standard output is a file, and the file
// is read once the signal has ended the child.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/linux/linux_console.h"
#include "platform/testing/fake_system.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

using Environment = std::map<std::string, std::string, std::less<>>;

// In the child: the standard output becomes the file at `path`, a console
// collects "collected\n", and the signal is raised.
[[noreturn]] void collectThenRaise(const std::string& path, int signal) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, STDOUT_FILENO);
  testing::FakeSystem system(Environment{{"DOS_CONSOLE", "raw"}});
  LinuxConsole console(system, 437);
  console.writeStandardOutput("collected\n");
  ::raise(signal);
  ::_exit(0);  // not reached: the signal ends the child
}

TEST(LinuxConsoleSignals, AnEndingSignalWritesOutWhatWasCollectedThenEndsTheProgram) {
  testing::TempDir tmp;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(::testing::Message() << "signal " << signal);
    const std::string path = tmp / "out";
    EXPECT_EXIT(collectThenRaise(path, signal), ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(tmp.read("out"), "collected\n");
  }
}

TEST(LinuxConsoleSignals, WhatWasWrittenOutIsNotWrittenAgain) {
  testing::TempDir tmp;
  const std::string path = tmp / "out";
  EXPECT_EXIT(
      {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        testing::FakeSystem system(Environment{{"DOS_CONSOLE", "raw"}});
        LinuxConsole console(system, 437);
        console.writeStandardOutput("first\n");
        console.flushStandardOutput();
        console.writeStandardOutput("second\n");
        ::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(tmp.read("out"), "first\nsecond\n");
}

}  // namespace
}  // namespace tessaryn::platform
