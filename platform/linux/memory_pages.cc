#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace tessaryn::platform {

void preparePagesForWriting(std::span<std::uint8_t> bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + bytes.size()) / page * page;
  // A kernel before 5.14 does not know the advice (EINVAL), and a shortage
  // leaves the rest to the first touch: either way nothing changes but speed.
  if (last > first)
    static_cast<void>(::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE));
#else
  static_cast<void>(bytes);
#endif
}

}  // namespace tessaryn::platform
