#pragma once
// The program's only way into NetWare: requests to the workstation's shell,
// bindery and connection queries, the server of a path, and the hexadecimal
// forms of object IDs. A failed request yields zero numbers and empty texts;
// nothing here prints.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "netware/hex_forms.h"
#include "netware/reply_buffer.h"
#include "netware/request_buffer.h"
#include "platform/file_system.h"
#include "platform/netware_protocol.h"
#include "platform/netware_shell.h"

namespace tessaryn {

using platform::netware::kObjectTypeGroup;
using platform::netware::kObjectTypeUser;

// A completion code given by this program, not by the shell: the request was
// never sent, either because no shell answers or because a name cannot be a
// bindery name. It reads as the shell's own failure code.
inline constexpr std::uint8_t kCompletionNotSent = platform::netware::completion::kFailure;

// The longest login name the program takes from the connection information.
inline constexpr std::size_t kConnectionNameLength = 25;

struct ConnectionInfo {
  std::uint32_t objectId = 0;
  std::uint16_t objectType = 0;
  std::string objectName;  // at most kConnectionNameLength characters
  std::array<std::uint8_t, 7> loginTime{};
};

struct PropertyValue {
  std::array<std::uint8_t, platform::netware::bindery::kSegmentSize> bytes{};
  std::uint8_t moreSegments = 0;
  std::uint8_t propertyFlags = 0;
};

struct PropertyText {
  std::string text;
  std::uint8_t moreSegments = 0;
  std::uint8_t propertyFlags = 0;
};

struct ShellVersion {
  unsigned osCode = 0, shellType = 0, version = 0, revision = 0;
};

class NetWare {
 public:
  NetWare(platform::NetWareShell& shell, platform::FileSystem& files);

  // Set once at start-up: the workstation has a connection number above 0.
  void detectPresence();
  bool present() const { return present_; }

  std::string currentServerName();
  ConnectionInfo connectionInfo(std::uint16_t connection);
  std::uint32_t objectIdOf(std::string_view userName);
  PropertyValue readPropertyBytes(std::string_view objectName, std::uint16_t objectType,
                                  std::string_view propertyName, std::uint8_t segment);
  PropertyText readPropertyText(std::string_view objectName, std::uint16_t objectType,
                                std::string_view propertyName, std::uint8_t segment);
  // The completion code: 0 when the member is in the set.
  std::uint8_t isObjectInSet(std::string_view objectName, std::uint16_t objectType,
                             std::string_view propertyName, std::string_view memberName,
                             std::uint16_t memberType);

  std::string loginName();
  bool isUserInGroup(std::string_view user, std::string_view group);
  bool isSupervisorEquivalent(std::string_view user);

  std::uint8_t defaultConnection();
  void setPreferredConnection(std::uint8_t id);
  // The name in slot 1 to 8 of the shell's file server table; empty when unused.
  std::string serverNameOfConnection(int id);
  // Makes the connection to the named server the preferred one; an unknown
  // or empty name selects the default connection.
  void selectServer(std::string_view name);
  std::uint16_t connectionNumber();
  ShellVersion shellVersion();
  // The true name of a path (DOS function 60h); empty when it cannot be resolved.
  std::string canonicalPath(std::string_view path);

 private:
  // Sends request_ as function E3h into a fresh reply_; the completion code.
  std::uint8_t send();
  // An interrupt 21h call with no request; false when no shell answered.
  bool callShell(platform::ShellRegisters& registers);
  // A call of a function that answers with a table address in ES:SI; the
  // table's first `tableSize` bytes land in reply_. False when no shell
  // answered or the address is null (the shell has no such table).
  bool readShellTable(platform::ShellRegisters& registers, std::size_t tableSize);
  std::uint8_t readProperty(std::string_view objectName, std::uint16_t objectType,
                            std::string_view propertyName, std::uint8_t segment);

  platform::NetWareShell& shell_;
  platform::FileSystem& files_;
  RequestBuffer request_;
  ReplyBuffer reply_;
  bool present_ = false;
};

// The trace line of the shell-version report: "# ShellType=" ... " OS_version=" ...
std::string shellVersionTraceLine(const ShellVersion& shell);

}  // namespace tessaryn
