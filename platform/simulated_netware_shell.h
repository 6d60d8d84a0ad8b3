#pragma once
// A NetWare shell simulated from a station file: it answers the interrupt
// 21h functions the program uses (E3h bindery and connection requests
// 11h, 16h, 1Ch, 35h, 3Dh and 43h; DCh; EA00h; EF03h; EF04h; F000h to
// F002h) from the station, decoding each request from its bytes and
// replying in NetWare's own layout, with NetWare's completion codes.

#include "platform/netware_shell.h"
#include "platform/netware_station.h"

namespace tessaryn::platform {

// NetWare's completion codes, as the simulated servers give them.
namespace netware_code {
inline constexpr std::uint8_t kSuccess = 0x00;
inline constexpr std::uint8_t kNotASet = 0xEB;
inline constexpr std::uint8_t kNoSuchMember = 0xEA;
inline constexpr std::uint8_t kNoSuchSegment = 0xEC;
inline constexpr std::uint8_t kInvalidName = 0xEF;
inline constexpr std::uint8_t kWildcardNotAllowed = 0xF0;
inline constexpr std::uint8_t kNoSuchProperty = 0xFB;
inline constexpr std::uint8_t kNoSuchObject = 0xFC;
inline constexpr std::uint8_t kBadConnection = 0xFD;
inline constexpr std::uint8_t kFailure = 0xFF;  // a request the server cannot read
}  // namespace netware_code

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
