#include "platform/worker_threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <system_error>

namespace tessaryn::platform {

std::vector<std::thread> startWorkerThreads(std::size_t count, const std::function<void()>& work) {
  std::vector<std::thread> threads;
  // A new thread inherits the signal mask: everything blocked for them.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  for (std::size_t i = 0; i < count; ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those started do the work
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return threads;
}

std::size_t availableProcessors() {
  // Those of the process's affinity (taskset, a container's share), not
  // all the machine's.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

}  // namespace tessaryn::platform
