/*
 * Turns questions about the workstation's login, servers and bindery into calls of the NetWare
 * shell, and the answers into plain values. A bindery query fills request_, hands it to send()
 * and, on success, takes the fields from reply_ in the order they lie there. Table queries go
 * through readShellTable() and land in the same reply_, so a result has to be copied out before
 * the next call overwrites it. Calls answered in registers alone use callShell().
 */
#include "netware/netware.h"

#include <span>

#include "dos/dos_path.h"

namespace tessaryn {

namespace {

namespace function = platform::netware::function;
namespace bindery = platform::netware::bindery;
namespace connection_table = platform::netware::connection_table;
namespace server_name_table = platform::netware::server_name_table;
using platform::netware::kReplyFieldsAt;
using platform::netware::kShellTableSlots;
constexpr std::uint8_t kSuccess = platform::netware::completion::kSuccess;

constexpr std::size_t kMaxCanonicalInput = 79;
constexpr std::size_t kCanonicalText = 128;

std::uint8_t low(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t high(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }

}  // namespace

NetWare::NetWare(platform::NetWareShell& shell, platform::FileSystem& files)
    : shell_(shell), files_(files) {}

// Number 0 stands for both no shell and no connection, so either leaves present_ false.
void NetWare::detectPresence() { present_ = connectionNumber() > 0; }

// request_ must have been filled from its start() on. The reply is prepared before the refusal
// check, so a request that is not sent leaves no earlier answer behind either.
std::uint8_t NetWare::send() {
  reply_.prepare();
  if (request_.refused) return kCompletionNotSent;
  const std::span<const std::uint8_t> bytes = request_.finish();
  platform::ShellRegisters registers;
  registers.ax = function::kBinderyRequest;
  registers.cx = static_cast<std::uint16_t>(bytes.size());
  registers.dx = static_cast<std::uint16_t>(ReplyBuffer::kSize);
  // Without a shell DOS would leave AL at 0, which reads as success; a call
  // nobody answered must not count as a yes from the bindery.
  const bool answered = shell_.call(registers, bytes, reply_.room());
  reply_.seek(kReplyFieldsAt);
  return answered ? low(registers.ax) : kCompletionNotSent;
}

// The registers are cleared on failure because AX still holds the function number; shellVersion()
// would otherwise report its high byte as an OS code.
bool NetWare::callShell(platform::ShellRegisters& registers) {
  if (shell_.call(registers, {}, {})) return true;
  registers = {};
  return false;
}

// ES and SI must be 0 on entry: a shell that leaves them alone then counts as having no table.
// tableSize may not exceed the size of reply_.bytes.
bool NetWare::readShellTable(platform::ShellRegisters& registers, std::size_t tableSize) {
  reply_.prepare();
  const bool answered =
      shell_.call(registers, {}, std::span<std::uint8_t>(reply_.bytes).first(tableSize));
  return answered && (registers.es != 0 || registers.si != 0);
}

std::string NetWare::currentServerName() {
  request_.start(bindery::kServerInformation);
  if (send() != kSuccess) return {};
  return reply_.readText(bindery::kServerNameSize);
}

// The newer request is tried first and, on any failure, the old one. request_ is rebuilt for the
// second attempt; both replies are read with the same layout.
ConnectionInfo NetWare::connectionInfo(std::uint16_t connection) {
  request_.start(bindery::kConnectionInformation);
  request_.putConnection(connection);
  if (send() != kSuccess) {
    request_.start(bindery::kConnectionInformationOld);
    request_.putConnection(connection);
    if (send() != kSuccess) return {};
  }
  ConnectionInfo info;
  info.objectId = reply_.readLong();
  info.objectType = reply_.readWord();
  info.objectName = reply_.readText(kConnectionNameLength);
  // The name field is longer than the 25 characters taken from it, so reading on would start
  // inside the name; the position is set anew.
  reply_.seek(bindery::kConnectionLoginTimeAt);
  for (std::uint8_t& byte : info.loginTime) byte = reply_.readByte();
  return info;
}

std::uint32_t NetWare::objectIdOf(std::string_view userName) {
  const std::size_t end = userName.find_last_not_of(' ');
  // "JOHN   " has its last non-blank at 3 and keeps 4 characters; a name of blanks alone becomes
  // empty.
  userName = end == std::string_view::npos ? std::string_view{} : userName.substr(0, end + 1);
  request_.start(bindery::kObjectId);
  request_.putWord(kObjectTypeUser);
  request_.putName(userName);
  if (send() != kSuccess) return 0;
  return reply_.readLong();
}

// The puts follow the order of the fields in the request. On success reply_ stands at the value's
// first byte, where the two callers read on.
std::uint8_t NetWare::readProperty(std::string_view objectName, std::uint16_t objectType,
                                   std::string_view propertyName, std::uint8_t segment) {
  request_.start(bindery::kReadPropertyValue);
  request_.putWord(objectType);
  request_.putName(objectName);
  request_.putByte(segment);
  request_.putName(propertyName);
  return send();
}

PropertyValue NetWare::readPropertyBytes(std::string_view objectName, std::uint16_t objectType,
                                         std::string_view propertyName, std::uint8_t segment) {
  PropertyValue value;
  if (readProperty(objectName, objectType, propertyName, segment) != kSuccess) return value;
  for (std::uint8_t& byte : value.bytes) byte = reply_.readByte();
  value.moreSegments = reply_.readByte();
  value.propertyFlags = reply_.readByte();
  return value;
}

PropertyText NetWare::readPropertyText(std::string_view objectName, std::uint16_t objectType,
                                       std::string_view propertyName, std::uint8_t segment) {
  PropertyText value;
  if (readProperty(objectName, objectType, propertyName, segment) != kSuccess) return value;
  // The text ends at a NUL, but the read position moves past the whole segment, so the next byte
  // is the more-segments flag.
  value.text = reply_.readText(bindery::kSegmentSize);
  value.moreSegments = reply_.readByte();
  value.propertyFlags = reply_.readByte();
  return value;
}

std::uint8_t NetWare::isObjectInSet(std::string_view objectName, std::uint16_t objectType,
                                    std::string_view propertyName, std::string_view memberName,
                                    std::uint16_t memberType) {
  request_.start(bindery::kIsObjectInSet);
  request_.putWord(objectType);
  request_.putName(objectName);
  request_.putName(propertyName);
  request_.putWord(memberType);
  request_.putName(memberName);
  return send();
}

std::string NetWare::loginName() { return connectionInfo(connectionNumber()).objectName; }

// Looks in the user's own list of groups, not in the group's list of members. Any code but success
// counts as no, a request never sent included.
bool NetWare::isUserInGroup(std::string_view user, std::string_view group) {
  return isObjectInSet(user, kObjectTypeUser, "GROUPS_I'M_IN", group, kObjectTypeGroup) == kSuccess;
}

bool NetWare::isSupervisorEquivalent(std::string_view user) {
  return isObjectInSet(user, kObjectTypeUser, "SECURITY_EQUALS", "SUPERVISOR", kObjectTypeUser) ==
         kSuccess;
}

std::uint8_t NetWare::defaultConnection() {
  platform::ShellRegisters registers;
  registers.ax = function::kDefaultConnection;
  callShell(registers);
  return low(registers.ax);
}

void NetWare::setPreferredConnection(std::uint8_t id) {
  platform::ShellRegisters registers;
  registers.ax = function::kSetPreferredConnection;
  registers.dx = id;
  callShell(registers);
}

// Slots count from 1, entries from 0: slot 3 starts at 2 * 48 = 96. A valid slot fetches the whole
// table anew.
std::string NetWare::serverNameOfConnection(int id) {
  if (id < 1 || id > static_cast<int>(kShellTableSlots)) return {};
  platform::ShellRegisters registers;
  registers.ax = function::kServerNameTable;
  if (!readShellTable(registers, kShellTableSlots * server_name_table::kEntrySize)) return {};
  const std::size_t offset = static_cast<std::size_t>(id - 1) * server_name_table::kEntrySize;
  // The length limit keeps an entry without a closing NUL from running on into the next slot.
  return textAt(std::span<const std::uint8_t>(reply_.bytes).subspan(offset),
                server_name_table::kMaxNameLength);
}

// Only the wanted name is raised to upper case; the table's names are compared as they stand.
// Should two slots carry the name, the higher one wins.
void NetWare::selectServer(std::string_view name) {
  std::uint8_t chosen = defaultConnection();
  const std::string upper = dos::upperAscii(name);
  // Unused slots have empty names, so an empty name must skip the search or it would match one of
  // them.
  if (!upper.empty()) {
    for (int id = 1; id <= static_cast<int>(kShellTableSlots); ++id)
      if (upper == serverNameOfConnection(id)) chosen = static_cast<std::uint8_t>(id);
  }
  setPreferredConnection(chosen);
}

std::uint16_t NetWare::connectionNumber() {
  platform::ShellRegisters registers;
  registers.ax = function::kConnectionNumber;
  callShell(registers);
  const std::uint8_t n = low(registers.ax);

  // Cleared so that nothing the first call left in ES or SI passes for a table address.
  registers = {};
  registers.ax = function::kConnectionIdTable;
  if (!readShellTable(registers, kShellTableSlots * connection_table::kEntrySize) ||
      low(registers.ax) != kSuccess)
    return n;
  // Shells that count more than 255 connections keep the high byte beside a
  // second copy of the low byte in the first entry.
  const std::uint8_t* entry = reply_.bytes.data();
  const std::uint8_t numberLow = entry[connection_table::kNumberLowAt];
  // Unless its low byte agrees with the shell's answer, the entry describes another connection and
  // says nothing about this one.
  if (numberLow != n) return n;
  // Matching copies vouch for the high byte: 2Ch, 2Ch and 01h give 44 + 256 = 300. With 00h as the
  // second copy the result stays 44.
  if (entry[connection_table::kNumberLowAgainAt] == numberLow)
    return static_cast<std::uint16_t>(numberLow + 256 * entry[connection_table::kNumberHighAt]);
  return numberLow;
}

// Major and minor version become one number: BX = 0312h gives 3 * 100 + 18 = 318. Without a shell
// the cleared registers make every field 0.
ShellVersion NetWare::shellVersion() {
  platform::ShellRegisters registers;
  registers.ax = function::kShellVersion;
  callShell(registers);
  ShellVersion version;
  version.osCode = high(registers.ax);
  version.version = high(registers.bx) * 100u + low(registers.bx);
  version.shellType = high(registers.cx);
  version.revision = low(registers.cx);
  return version;
}

std::string NetWare::canonicalPath(std::string_view path) {
  // The path goes to DOS as a NUL-ended string of at most 79 characters.
  path = path.substr(0, std::min(path.find('\0'), kMaxCanonicalInput));
  std::string canonical;
  if (path.empty() || files_.trueName(path, canonical) != dos::kSuccess) return {};
  // The text ends at a NUL or after 128 characters, whichever comes first.
  return textAt(std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t*>(canonical.data()), canonical.size()),
                kCanonicalText);
}

std::string shellVersionTraceLine(const ShellVersion& shell) {
  return "# ShellType=" + std::to_string(shell.shellType) +
         " ShellVersion/rev=" + std::to_string(shell.version) + "/" +
         std::to_string(shell.revision) + " OS_version=" + std::to_string(shell.osCode);
}

}  // namespace tessaryn
