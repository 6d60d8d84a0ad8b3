#pragma once
// The platform as it runs on Windows: builds and owns every service.

#include <memory>

#include "platform/platform.h"

namespace tessaryn::platform {

class WindowsPlatform {
 public:
  // The command line and the program's own file come from Windows itself.
  WindowsPlatform();
  ~WindowsPlatform();
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  Platform& platform();

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace tessaryn::platform
