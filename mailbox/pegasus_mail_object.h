#pragma once
// The bindery object PEGASUS_MAIL on the server that requests currently go
// to: the NetWare volume that holds the MHS directories (property PCMV) and
// whether MHS delivery is on (property MHS).

#include <cstdint>
#include <string>

#include "services/trace.h"
#include "netware/netware.h"

namespace tessaryn {

inline constexpr std::uint16_t kObjectTypePegasusMail = 0x9009;
inline constexpr std::size_t kMaxMailVolume = 67;

struct PegasusMailObject {
  std::string mailVolume;   // PCMV, segment 1, such as "SYS:"; at most 67; empty when not set
  bool mhsEnabled = false;  // the first byte of MHS, segment 1, is not 0
};

// Both properties are asked for even without a NetWare connection: a request
// that no shell answers gives an empty volume and MHS off. With the trace on,
// writes "# Bindery:PCMV=<volume>    MHS=" and two lines of the MHS value's
// bytes in hexadecimal, 0 to 19 and 52 to 60.
PegasusMailObject readPegasusMailObject(NetWare& netware, Trace& trace);

}  // namespace tessaryn
