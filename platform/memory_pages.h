#pragma once
// The pages of a large block of memory made ready before a read fills it,
// so that the block takes no fault for each page at its first touch. Each
// OS does it its own way (platform/linux/, platform/windows/).

#include <cstdint>
#include <span>

namespace tessaryn::platform {

// Makes the pages wholly inside `bytes` present and writable in one call,
// leaving what they hold as it is; where the host cannot, they are made at
// their first touch as before. Never fails: memory the host could not make
// ready now is asked for again when it is written.
void preparePagesForWriting(std::span<std::uint8_t> bytes);

}  // namespace tessaryn::platform
