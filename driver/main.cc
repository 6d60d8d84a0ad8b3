// Entry point: the platform of the OS the build is for, then the program,
// then the end of the process with the status the run ends with.

#include "driver/driver.h"
#ifdef _WIN32
#include "platform/windows/windows_platform.h"
#else
#include "platform/linux/linux_platform.h"
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  tessaryn::platform::WindowsPlatform host;
#else
  tessaryn::platform::LinuxPlatform host(argc, argv);
#endif
  const int status = tessaryn::runProgram(host.platform());
  host.platform().system.exitProcess(status);
}
