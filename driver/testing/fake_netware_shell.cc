/*
 * Answers a workstation's NetWare shell calls from servers held in memory. The function code in AX
 * selects the answer: bindery requests are parsed from the request bytes and answered in the reply
 * with a completion code in AL, and the other calls deal with connection numbers and tables.
 * Bindery requests go to the preferred server, so setting the preferred connection changes what
 * later requests see.
 */
#include "driver/testing/fake_netware_shell.h"

#include <algorithm>
#include <cstring>

namespace tessaryn::testing {

namespace {

constexpr std::uint8_t kSuccess = 0x00;
constexpr std::uint8_t kNoSuchObject = 0xFC;
constexpr std::uint8_t kNoSuchMember = 0xEA;
constexpr std::uint8_t kFailure = 0xFF;

// Reads the request fields in the order they were written.
struct RequestReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 3;  // after the length word and the subfunction

  // Past the end of the request this yields 0, so a short request gives zero numbers and padded
  // names, not a read out of bounds.
  std::uint8_t byte() { return at < bytes.size() ? bytes[at++] : 0; }
  std::uint16_t word() {
    // The high byte is read in its own statement because the operands of | have no fixed order:
    // bytes 01 02 must give 0x0102.
    std::uint16_t high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
  }
  std::string name() {
    std::size_t length = byte();
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(byte());
    return text;
  }
};

void putLong(std::span<std::uint8_t> reply, std::size_t at, std::uint32_t value) {
  // Most significant byte first, with shifts of 24, 16, 8 and 0: 0x00010203 is stored as 00 01 02
  // 03.
  for (int i = 0; i < 4; ++i) reply[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void putText(std::span<std::uint8_t> reply, std::size_t at, const std::string& text) {
  // Copies the characters alone, with no length or terminator, so the reply must have room for the
  // whole text.
  std::memcpy(reply.data() + at, text.data(), text.size());
}

}  // namespace

FakeNetWareShell::Server* FakeNetWareShell::preferredServer() {
  // Connection IDs start at 1; 0 or a number beyond the list has no server, and the bindery
  // request then fails.
  if (preferred < 1 || preferred > servers.size()) return nullptr;
  return &servers[preferred - 1u];
}

std::uint8_t FakeNetWareShell::binderyRequest(std::span<const std::uint8_t> request,
                                              std::span<std::uint8_t> reply) {
  Server* server = preferredServer();
  if (server == nullptr || request.size() < 3) return kFailure;
  RequestReader fields{request};
  switch (request[2]) {
    case 0x11:  // server information
      putText(reply, 2, server->name);
      return kSuccess;
    case 0x1C:  // connection information
    case 0x16:
      putLong(reply, 2, server->loginObjectId);
      reply[6] = 0;
      reply[7] = 1;
      putText(reply, 8, server->loginName.substr(0, 47));
      // The fields are filled in either case; with nobody logged in only the completion code tells
      // the caller so.
      return server->loginName.empty() ? kFailure : kSuccess;
    case 0x35: {  // object ID of a name
      // The word is not used, but must be read to bring the reader to the name.
      fields.word();
      auto user = server->users.find(fields.name());
      if (user == server->users.end()) return kNoSuchObject;
      putLong(reply, 2, user->second.objectId);
      return kSuccess;
    }
    case 0x43: {  // is the member in the object's set
      fields.word();
      std::string object = fields.name();
      std::string property = fields.name();
      fields.word();
      std::string member = fields.name();
      auto user = server->users.find(object);
      bool inSet = user != server->users.end() && property == "SECURITY_EQUALS" &&
                   member == "SUPERVISOR" && user->second.supervisor;
      return inSet ? kSuccess : kNoSuchMember;
    }
    default:
      return kFailure;
  }
}

bool FakeNetWareShell::call(platform::ShellRegisters& registers,
                            std::span<const std::uint8_t> request, std::span<std::uint8_t> reply) {
  auto setAl = [&registers](std::uint8_t al) {
    // AH keeps the function code: 0xE300 with result 0xFC becomes 0xE3FC.
    registers.ax = static_cast<std::uint16_t>((registers.ax & 0xFF00) | al);
  };
  switch (registers.ax) {
    case 0xE300:
      setAl(binderyRequest(request, reply));
      return true;
    case 0xDC00:
      setAl(connectionNumber);
      return true;
    case 0xF002:
      setAl(defaultConnection);
      return true;
    case 0xF000:
      // Taken from DL unchecked; a number without a server shows up only at the next bindery
      // request.
      preferred = static_cast<std::uint8_t>(registers.dx & 0xFF);
      return true;
    case 0xEF04:  // the file server name table, 8 entries of 48 bytes
      // Cleared first, so that slots without a server read as empty names.
      std::fill(reply.begin(), reply.end(), 0);
      for (std::size_t i = 0; i < servers.size() && i < platform::kShellTableSlots; ++i)
        putText(reply, i * platform::kServerNameEntrySize, servers[i].name);
      registers.es = 0x1234;
      registers.si = 0x0010;
      return true;
    case 0xEF03:  // the connection ID table; only entry 1 is read
      std::fill(reply.begin(), reply.end(), 0);
      reply[0x17] = connectionNumber;
      setAl(0);
      registers.es = 0x1234;
      registers.si = 0x0100;
      return true;
    default:
      return false;
  }
}

}  // namespace tessaryn::testing
