// Entry point: the Linux platform, then the program, then the end of the
// process with the status the run ends with.

#include "driver/driver.h"
#include "platform/linux/linux_platform.h"

int main(int argc, char** argv) {
  tessaryn::platform::LinuxPlatform host(argc, argv);
  const int status = tessaryn::runProgram(host.platform());
  host.platform().system.exitProcess(status);
}
