#pragma once
// The platform as it runs on Linux: builds and owns every service.

#include <memory>

#include "platform/platform.h"

namespace tessaryn::platform {

class LinuxPlatform {
 public:
  LinuxPlatform(int argc, char** argv);
  ~LinuxPlatform();
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  Platform& platform();

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace tessaryn::platform
