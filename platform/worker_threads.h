#pragma once
// Threads of the program's own beside its main thread, and how many a run
// may have. Each OS starts them its own way (platform/linux,
// platform/windows): they take no signals, so that every signal is handled
// by the main thread, whose handler ends the process with them.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace tessaryn::platform {

// The most threads of a pool: beyond this a shared file server answers no
// faster, and every workstation of a site asks it at once.
inline constexpr std::size_t kMostWorkerThreads = 8;

// Up to `count` threads, each running `work`; fewer (none) when the system
// has no more to give.
std::vector<std::thread> startWorkerThreads(std::size_t count, const std::function<void()>& work);

// The processors this process may run on, at least 1.
std::size_t availableProcessors();

// The threads of a pool as TESSARYN_THREADS sets them (`setting`, unset
// when nullopt): a number from 1 (none beside the main thread) to
// kMostWorkerThreads, a larger one taken as that; unset, empty or no
// number, twice the `processors`, at most kMostWorkerThreads.
std::size_t workerThreadsFrom(std::optional<std::string_view> setting, std::size_t processors);

}  // namespace tessaryn::platform
