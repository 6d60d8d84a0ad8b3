#pragma once
// The workstation's NetWare shell, reached as DOS reaches it: interrupt 21h
// with a NetWare function number in the registers, a request buffer and a
// reply buffer. The bytes in both are the NetWare protocol's own
// (platform/netware_protocol.h).

#include <cstddef>
#include <cstdint>
#include <span>

namespace tessaryn::platform {

struct ShellRegisters {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  // ES:SI of the functions that return a table address (EF03h, EF04h); both
  // 0 stand for a null address: the shell has no such table.
  std::uint16_t es = 0, si = 0;
};

class NetWareShell {
 public:
  virtual ~NetWareShell() = default;
  // One interrupt 21h call. `request` is what DS:SI points at, `reply` what
  // ES:DI points at; for the functions that return a table address in ES:SI
  // (EF03h, EF04h) the table's bytes are copied into `reply`. Returns false
  // when no shell answers the function: the registers and `reply` are then
  // left as they were.
  virtual bool call(ShellRegisters& registers, std::span<const std::uint8_t> request,
                    std::span<std::uint8_t> reply) = 0;
};

// The workstation without a shell: every call is left unanswered.
class NoNetWareShell final : public NetWareShell {
 public:
  bool call(ShellRegisters&, std::span<const std::uint8_t>, std::span<std::uint8_t>) override {
    return false;
  }
};

}  // namespace tessaryn::platform
