#include "platform/worker_threads.h"

#include <system_error>

namespace tessaryn::platform {

// Windows has no signals to keep from them: a console's Ctrl+C is handled
// on a thread of its own.
std::vector<std::thread> startWorkerThreads(std::size_t count, const std::function<void()>& work) {
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < count; ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those started do the work
    }
  }
  return threads;
}

std::size_t availableProcessors() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

}  // namespace tessaryn::platform
