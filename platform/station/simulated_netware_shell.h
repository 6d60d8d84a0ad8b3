#pragma once
// A NetWare shell simulated from a station file: it answers the interrupt
// 21h functions the program uses (E3h bindery and connection requests
// 11h, 16h, 1Ch, 35h, 3Dh and 43h; DCh; EA00h; EF03h; EF04h; F000h to
// F002h) from the station, decoding each request from its bytes and
// replying in NetWare's own layout, with NetWare's completion codes.

#include "platform/netware_protocol.h"
#include "platform/netware_shell.h"
#include "platform/station/netware_station.h"

namespace tessaryn::platform {

class SimulatedNetWareShell final : public NetWareShell {
 public:
  // The station must outlive the shell; F000h changes its preferred connection.
  explicit SimulatedNetWareShell(NetWareStation& station) : station_(station) {}

  bool call(ShellRegisters& registers, std::span<const std::uint8_t> request,
            std::span<std::uint8_t> reply) override;

 private:
  // One E3h request; the completion code. The reply's fields start at 2.
  std::uint8_t binderyRequest(std::span<const std::uint8_t> request, std::span<std::uint8_t> reply);

  NetWareStation& station_;
};

}  // namespace tessaryn::platform
