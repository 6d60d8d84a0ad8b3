#pragma once
// The NetWare shell protocol as the program speaks it: the interrupt 21h
// functions, the bindery subfunctions of E3h with the layouts of their
// requests and replies, the shell tables and the completion codes. The
// client (netware/) and the simulated station shell both use these names,
// so each number is written here once, beside its layout.

#include <cstddef>
#include <cstdint>

namespace tessaryn::platform::netware {

// Interrupt 21h functions, as AX is loaded for them.
namespace function {
// AH E3h: a bindery or connection request at DS:SI, its reply at ES:DI;
// the completion code comes back in AL.
inline constexpr std::uint16_t kBinderyRequest = 0xE300;
// AH DCh: the connection number (8 bits) in AL.
inline constexpr std::uint16_t kConnectionNumber = 0xDC00;
// The shell version: AH the OS code, BH.BL major.minor, CH the shell type,
// CL its revision.
inline constexpr std::uint16_t kShellVersion = 0xEA00;
// The address of the connection ID table in ES:SI; AL 0 when it is there.
inline constexpr std::uint16_t kConnectionIdTable = 0xEF03;
// The address of the file server name table in ES:SI.
inline constexpr std::uint16_t kServerNameTable = 0xEF04;
// Sets the preferred connection to the slot in DL (0: none).
inline constexpr std::uint16_t kSetPreferredConnection = 0xF000;
// The preferred connection's slot in AL.
inline constexpr std::uint16_t kPreferredConnection = 0xF001;
// The default connection's slot in AL.
inline constexpr std::uint16_t kDefaultConnection = 0xF002;
}  // namespace function

// Object types of the bindery, sent high byte first (0001h is 00h 01h).
inline constexpr std::uint16_t kObjectTypeUser = 0x0001;
inline constexpr std::uint16_t kObjectTypeGroup = 0x0002;

// The longest bindery object or property name.
inline constexpr std::size_t kMaxNameLength = 47;

// An E3h request: a length word (low byte first) counting the bytes after
// it, the subfunction, then its fields: words and object IDs high byte
// first, connection numbers as 4 bytes low byte first, names as a length
// byte and the characters.
inline constexpr std::size_t kRequestSubfunctionAt = 2;
inline constexpr std::size_t kRequestFieldsAt = 3;
// An E3h reply: the room the caller offers as a length word (low byte
// first), then the reply's fields.
inline constexpr std::size_t kReplyFieldsAt = 2;

// Subfunctions of E3h, each with its request fields and reply layout.
namespace bindery {
// No fields; the reply is the server's name, NUL-filled.
inline constexpr std::uint8_t kServerInformation = 0x11;
inline constexpr std::size_t kServerNameAt = kReplyFieldsAt;
inline constexpr std::size_t kServerNameSize = 48;

// A connection number (16h: one byte, or four as this program sends it;
// 1Ch: four bytes); the reply says who is logged in on it.
inline constexpr std::uint8_t kConnectionInformationOld = 0x16;
inline constexpr std::uint8_t kConnectionInformation = 0x1C;
inline constexpr std::size_t kConnectionObjectIdAt = 2;    // 4 bytes
inline constexpr std::size_t kConnectionObjectTypeAt = 6;  // 2 bytes
inline constexpr std::size_t kConnectionObjectNameAt = 8;
inline constexpr std::size_t kObjectNameSize = 48;
inline constexpr std::size_t kConnectionLoginTimeAt = 56;
inline constexpr std::size_t kLoginTimeSize = 7;

// An object type and a name; the reply is the object's ID, type and name,
// at the same offsets as in the connection information.
inline constexpr std::uint8_t kObjectId = 0x35;
inline constexpr std::size_t kObjectIdAt = kConnectionObjectIdAt;
inline constexpr std::size_t kObjectTypeAt = kConnectionObjectTypeAt;
inline constexpr std::size_t kObjectNameAt = kConnectionObjectNameAt;

// An object type and name, a segment number (from 1) and a property name;
// the reply is the segment's bytes, whether more segments follow and the
// property's flags. A set's value is its members' object IDs.
inline constexpr std::uint8_t kReadPropertyValue = 0x3D;
inline constexpr std::size_t kSegmentAt = kReplyFieldsAt;
inline constexpr std::size_t kSegmentSize = 128;
inline constexpr std::size_t kMoreSegmentsAt = kSegmentAt + kSegmentSize;
inline constexpr std::size_t kPropertyFlagsAt = kMoreSegmentsAt + 1;
inline constexpr std::uint8_t kMoreSegments = 0xFF;
inline constexpr std::uint8_t kLastSegment = 0x00;
inline constexpr std::uint8_t kPropertyItem = 0x00;  // flags of a plain value
inline constexpr std::uint8_t kPropertySet = 0x02;   // flags of a set of objects

// An object type and name, a property name, a member type and name; the
// answer is the completion code alone.
inline constexpr std::uint8_t kIsObjectInSet = 0x43;
}  // namespace bindery

// The shell tables whose address EF03h and EF04h return: one entry for each
// of the eight connection slots, slot 1 first.
inline constexpr std::size_t kShellTableSlots = 8;

// An entry of the connection ID table.
namespace connection_table {
inline constexpr std::size_t kEntrySize = 32;
inline constexpr std::size_t kInUseAt = 0x00;
inline constexpr std::uint8_t kInUse = 0xFF;
inline constexpr std::size_t kSlotAt = 0x01;
// The connection number's low byte. Shells that count more than 255
// connections repeat it at kNumberLowAgainAt with the high byte after it.
inline constexpr std::size_t kNumberLowAt = 0x17;
inline constexpr std::size_t kNumberLowAgainAt = 0x1B;
inline constexpr std::size_t kNumberHighAt = 0x1C;
}  // namespace connection_table

// An entry of the file server name table: the name, NUL-ended.
namespace server_name_table {
inline constexpr std::size_t kEntrySize = 48;
inline constexpr std::size_t kMaxNameLength = kEntrySize - 1;
}  // namespace server_name_table

// Completion codes of E3h requests, in AL.
namespace completion {
inline constexpr std::uint8_t kSuccess = 0x00;
inline constexpr std::uint8_t kNoSuchMember = 0xEA;
inline constexpr std::uint8_t kNotASet = 0xEB;
inline constexpr std::uint8_t kNoSuchSegment = 0xEC;
inline constexpr std::uint8_t kInvalidName = 0xEF;
inline constexpr std::uint8_t kWildcardNotAllowed = 0xF0;
inline constexpr std::uint8_t kNoSuchProperty = 0xFB;
inline constexpr std::uint8_t kNoSuchObject = 0xFC;
inline constexpr std::uint8_t kBadConnection = 0xFD;
inline constexpr std::uint8_t kFailure = 0xFF;  // a request the server cannot read
}  // namespace completion

}  // namespace tessaryn::platform::netware
