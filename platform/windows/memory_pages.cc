#include "platform/memory_pages.h"

namespace tessaryn::platform {

// The pages are made at their first touch.
void preparePagesForWriting(std::span<std::uint8_t> bytes) { static_cast<void>(bytes); }

}  // namespace tessaryn::platform
