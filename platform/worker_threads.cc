/*
 * Settles the size of a worker pool: a usable setting wins, capped at the most allowed, and
 * otherwise the processor count decides.
 */
#include "platform/worker_threads.h"

#include <algorithm>
#include <charconv>

namespace tessaryn::platform {

std::size_t workerThreadsFrom(std::optional<std::string_view> setting, std::size_t processors) {
  // Threads that wait for a file server take no processor meanwhile.
  const std::size_t byMachine = std::clamp<std::size_t>(2 * processors, 1, kMostWorkerThreads);
  if (!setting || setting->empty()) return byMachine;
  std::size_t value = 0;
  const char* end = setting->data() + setting->size();
  const auto [stop, error] = std::from_chars(setting->data(), end, value);
  if (error == std::errc::result_out_of_range) return kMostWorkerThreads;
  // "4x" stops before the end and "0" asks for no thread; with 2 processors both give 4.
  if (error != std::errc{} || stop != end || value == 0) return byMachine;
  return std::min(value, kMostWorkerThreads);
}

}  // namespace tessaryn::platform
