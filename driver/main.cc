// Entry point: the Linux platform, then the program.

#include "driver/driver.h"
#include "platform/linux_platform.h"

int main(int argc, char** argv) {
  tessaryn::platform::LinuxPlatform host(argc, argv);
  return tessaryn::runProgram(host.platform());
}
