// Ctrl-C while the console holds the redirected output it collected. Wine
// hands the host's SIGINT, which a terminal sends for Ctrl-C, to the console
// handlers as CTRL_C_EVENT, so scripts/windows_ctrl_c_test.sh runs the test
// below and sends the signal once it waits.

#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/testing/fake_system.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_console.h"

namespace tessaryn::platform {
namespace {

using Environment = std::map<std::string, std::string, std::less<>>;

// Writes "first" out and collects "second", makes the file that
// TESSARYN_CTRL_C_READY names, and waits for Ctrl-C to end the program.
TEST(WindowsConsoleCtrl, DISABLED_CollectsThenWaitsForCtrlC) {
  const char* ready = std::getenv("TESSARYN_CTRL_C_READY");
  ASSERT_NE(ready, nullptr);
  testing::FakeSystem system(Environment{{"DOS_CONSOLE", "raw"}});
  WindowsConsole console(system, 437);
  console.writeStandardOutput("first\n");
  console.flushStandardOutput();
  console.writeStandardOutput("second\n");
  CloseHandle(
      CreateFileW(wideOf(ready).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  Sleep(60000);
  FAIL() << "no Ctrl-C came";
}

}  // namespace
}  // namespace tessaryn::platform
