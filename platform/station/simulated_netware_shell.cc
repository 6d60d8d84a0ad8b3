/*
 * Turns register values and request bytes into answers looked up in a NetWareStation. The call
 * method dispatches first on AH, then on the whole of AX, and passes bindery requests on to
 * binderyRequest. That decodes fields with RequestReader, looks them up on the effective
 * connection's server and answers through ReplyWriter. Both helpers check bounds themselves: the
 * reader remembers a failure to be tested once, and the writer drops what does not fit. The
 * station is shared state, so setting the preferred connection changes which server later requests
 * go to.
 */
#include "platform/station/simulated_netware_shell.h"

#include <algorithm>
#include <optional>
#include <string>

#include "dos/dos_path.h"

namespace tessaryn::platform {

namespace {

namespace function = netware::function;
namespace bindery = netware::bindery;
namespace completion = netware::completion;
namespace connection_table = netware::connection_table;
namespace server_name_table = netware::server_name_table;
// Table addresses the simulated shell hands out in ES:SI; only "not null" matters.
constexpr std::uint16_t kTableSegment = 0xC800;

std::uint8_t low(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Reads the fields of a request; a read past the request's end fails it.
class RequestReader {
 public:
  explicit RequestReader(std::span<const std::uint8_t> fields) : fields_(fields) {}

  // Once false it stays false. Test it after the last field and before using any value, since
  // failed reads return 0.
  bool ok() const { return ok_; }
  std::uint8_t byte() {
    if (at_ >= fields_.size()) {
      ok_ = false;
      return 0;
    }
    return fields_[at_++];
  }
  std::uint16_t word() {
    // The high byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated.
    const std::uint16_t high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
  }
  std::uint32_t connection() {
    std::uint32_t value = 0;
    // Low byte first, unlike word(): 0C 00 00 00 is connection 12.
    for (int shift = 0; shift < 32; shift += 8)
      value |= static_cast<std::uint32_t>(byte()) << shift;
    return value;
  }
  std::string name() {
    const std::size_t length = byte();
    std::string text;
    // Testing ok_ ends the loop early when the length byte promises more than the request holds.
    // With length 10 and 3 bytes left, the fourth read fails and stops it; the text is then
    // useless and ok() is false.
    for (std::size_t i = 0; i < length && ok_; ++i) text += static_cast<char>(byte());
    // The station keeps its names in upper case, so requests are folded to match.
    return dos::upperAscii(text);
  }

 private:
  std::span<const std::uint8_t> fields_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Writes reply fields from offset 2, within the room the caller offered.
class ReplyWriter {
 public:
  explicit ReplyWriter(std::span<std::uint8_t> reply) : reply_(reply) {}
  void byte(std::uint8_t value) {
    if (at_ < reply_.size()) reply_[at_] = value;
    // Counts dropped bytes too, so a small buffer cuts the reply off at its end and no later field
    // slides into an earlier one's place.
    ++at_;
  }
  void word(std::uint16_t value) {
    byte(static_cast<std::uint8_t>(value >> 8));
    byte(low(value));
  }
  void longValue(std::uint32_t value) {
    // High word first: 01A0002Fh is written as 01 A0 00 2F.
    word(static_cast<std::uint16_t>(value >> 16));
    word(static_cast<std::uint16_t>(value & 0xFFFF));
  }
  // A NUL-filled field of `size` bytes.
  void text(std::string_view value, std::size_t size) {
    // A value of `size` bytes or more fills the field and leaves no closing NUL.
    for (std::size_t i = 0; i < size; ++i)
      byte(i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0);
  }

 private:
  std::span<std::uint8_t> reply_;
  std::size_t at_ = netware::kReplyFieldsAt;
};

bool validName(const std::string& name) {
  return !name.empty() && name.size() <= netware::kMaxNameLength;
}
bool hasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The completion code for an object name that cannot be looked up, else nullopt.
std::optional<std::uint8_t> nameProblem(const std::string& name) {
  // Length is judged first, so an overlong name with a "*" in it is reported as invalid, not as a
  // wildcard.
  if (!validName(name)) return completion::kInvalidName;
  if (hasWildcard(name)) return completion::kWildcardNotAllowed;
  return std::nullopt;
}

void connectionIdTable(const NetWareStation& station, std::span<std::uint8_t> table) {
  std::fill(table.begin(), table.end(), 0);
  for (int id = 1; id <= NetWareStation::kSlots; ++id) {
    // The position follows from the slot number, so an unused slot leaves a zeroed gap: slot 3 is
    // at twice the entry size even when 1 and 2 are empty.
    const std::size_t at = static_cast<std::size_t>(id - 1) * connection_table::kEntrySize;
    // An entry that would run past the table is left out whole.
    if (!station.inUse(id) || at + connection_table::kEntrySize > table.size()) continue;
    const std::uint16_t number = station.slot(id).number;
    table[at + connection_table::kInUseAt] = connection_table::kInUse;
    table[at + connection_table::kSlotAt] = static_cast<std::uint8_t>(id);
    table[at + connection_table::kNumberLowAt] = low(number);
    // This shell counts more than 255 connections: the low byte again, then the high byte.
    table[at + connection_table::kNumberLowAgainAt] = low(number);
    // Number 300 (012Ch) is stored as 2C, 2C and 01.
    table[at + connection_table::kNumberHighAt] = static_cast<std::uint8_t>(number >> 8);
  }
}

void serverNameTable(const NetWareStation& station, std::span<std::uint8_t> table) {
  std::fill(table.begin(), table.end(), 0);
  for (int id = 1; id <= NetWareStation::kSlots; ++id) {
    const std::size_t at = static_cast<std::size_t>(id - 1) * server_name_table::kEntrySize;
    if (!station.inUse(id)) continue;
    const std::string& name = station.slot(id).server;
    // Here a name can be cut in mid-entry, by the name limit or by the end of the table.
    for (std::size_t i = 0;
         i < name.size() && i < server_name_table::kMaxNameLength && at + i < table.size(); ++i)
      table[at + i] = static_cast<std::uint8_t>(name[i]);
  }
}

}  // namespace

// The result says whether the function is answered here, not whether it succeeded: a failed
// bindery request still returns true, with its code in AL. On false the registers are unchanged.
bool SimulatedNetWareShell::call(ShellRegisters& registers, std::span<const std::uint8_t> request,
                                 std::span<std::uint8_t> reply) {
  // Can be 0, which must not reach slot(), as that indexes with id - 1.
  const int effective = station_.effectiveConnection();
  switch (registers.ax >> 8) {
    case function::kBinderyRequest >> 8:
      registers.ax =
          static_cast<std::uint16_t>((registers.ax & 0xFF00) | binderyRequest(request, reply));
      return true;
    case function::kConnectionNumber >> 8:
      // AL has room for the low byte only, so number 300 is reported as 2Ch; with no slot in use
      // it is 0.
      registers.ax =
          static_cast<std::uint16_t>(function::kConnectionNumber |
                                     (effective == 0 ? 0 : low(station_.slot(effective).number)));
      return true;
  }
  switch (registers.ax) {
    case function::kShellVersion:
      registers.ax = static_cast<std::uint16_t>(station_.shell().osCode << 8);
      // Major in BH and minor in BL: the default 3 and 26 give 031Ah.
      registers.bx =
          static_cast<std::uint16_t>(station_.shell().major << 8 | station_.shell().minor);
      registers.cx =
          static_cast<std::uint16_t>(station_.shell().type << 8 | station_.shell().revision);
      return true;
    case function::kConnectionIdTable:
      // The entries go into the caller's buffer; ES:SI does not point at them.
      connectionIdTable(station_, reply);
      registers.ax = static_cast<std::uint16_t>((function::kConnectionIdTable & 0xFF00) |
                                                completion::kSuccess);
      registers.es = kTableSegment;
      registers.si = 0;
      return true;
    case function::kServerNameTable:
      serverNameTable(station_, reply);
      registers.es = kTableSegment;
      registers.si = 0x0100;
      return true;
    case function::kSetPreferredConnection:
      // Any slot from 0 to 8 is stored, in use or not, since effectiveConnection passes over an
      // unused one. Larger values become 0, no preference.
      station_.setPreferredConnection(
          low(registers.dx) <= NetWareStation::kSlots ? low(registers.dx) : 0);
      return true;
    case function::kPreferredConnection:
      // Reports the stored preference even if that slot is not in use, so it can differ from the
      // connection that requests go to.
      registers.ax = static_cast<std::uint16_t>((function::kPreferredConnection & 0xFF00) |
                                                station_.preferredConnection());
      return true;
    case function::kDefaultConnection:
      registers.ax = static_cast<std::uint16_t>((function::kDefaultConnection & 0xFF00) |
                                                station_.defaultConnection());
      return true;
  }
  return false;
}

// Checks the lengths, picks the server, then decodes by subfunction. Every failing path returns
// before the first write, so the reply's contents change only on success.
std::uint8_t SimulatedNetWareShell::binderyRequest(std::span<const std::uint8_t> request,
                                                   std::span<std::uint8_t> reply) {
  using netware::kReplyFieldsAt;
  using netware::kRequestFieldsAt;
  using netware::kRequestSubfunctionAt;
  // Must come first: the length word, the subtraction and the subspan below rely on these bytes
  // being there.
  if (request.size() < kRequestFieldsAt) return completion::kFailure;
  const std::size_t length = request[0] | request[1] << 8;
  // The length counts the subfunction byte as well as the fields. Zero has to be refused because
  // `length - 1` below would wrap around.
  if (length < 1 || length > request.size() - kRequestSubfunctionAt) return completion::kFailure;
  const std::uint8_t subfunction = request[kRequestSubfunctionAt];
  // Ends at the declared length, so spare bytes behind it in the caller's buffer are not taken for
  // fields.
  RequestReader in(request.subspan(kRequestFieldsAt, length - 1));
  // The room the caller offered: the reply's own length word, after it.
  const std::size_t room = std::min<std::size_t>(
      reply.size(), kReplyFieldsAt + (reply.size() >= 2 ? reply[0] | reply[1] << 8 : 0));
  // A 60-byte buffer whose length word says 30 gives a room of 32, as the word does not count
  // itself. This has to be read before anything is written to the reply.
  ReplyWriter out(reply.first(room));

  const int connection = station_.effectiveConnection();
  if (connection == 0) return completion::kFailure;
  const ConnectionSlot& slot = station_.slot(connection);
  const StationServer* server = station_.server(slot.server);
  static const StationServer kEmptyServer;
  // A connection whose server has no description is answered as if its bindery were empty, instead
  // of failing every request.
  if (server == nullptr) server = &kEmptyServer;

  switch (subfunction) {
    case bindery::kServerInformation:
      out.text(slot.server, bindery::kServerNameSize);
      return completion::kSuccess;

    case bindery::kConnectionInformationOld:  // 8-bit connection number
    case bindery::kConnectionInformation: {   // 32-bit connection number
      // 1Ch takes 4 bytes; 16h one, or 4 as this program sends it.
      const std::uint32_t number = subfunction == bindery::kConnectionInformation || length >= 5
                                       ? in.connection()
                                       : in.byte();
      if (!in.ok()) return completion::kFailure;
      // Slots keep 16-bit numbers, so a larger one could not match.
      if (number == 0 || number > 0xFFFF) return completion::kBadConnection;
      // Only this workstation's own connection is known; others are unused.
      const BinderyObject* object = nullptr;
      if (number == slot.number) object = server->object(slot.login, netware::kObjectTypeUser);
      // A connection nobody is known to use is a success with zeroed fields, not an error. If the
      // slot's number is 12, asking for 13 gives ID 0 and an empty name.
      out.longValue(object ? object->id : 0);
      out.word(object ? object->type : 0);
      out.text(object ? object->name : "", bindery::kObjectNameSize);
      out.text("", bindery::kLoginTimeSize);  // not kept
      return completion::kSuccess;
    }

    case bindery::kObjectId: {
      const std::uint16_t type = in.word();
      const std::string name = in.name();
      if (!in.ok()) return completion::kFailure;
      // Names are judged only after the whole request has been decoded, so a truncated request
      // gives kFailure whatever its names hold.
      if (auto problem = nameProblem(name)) return *problem;
      const BinderyObject* object = server->object(name, type);
      if (!object) return completion::kNoSuchObject;
      out.longValue(object->id);
      // The object's own type, since the request may have asked with FFFFh for any type.
      out.word(object->type);
      out.text(object->name, bindery::kObjectNameSize);
      return completion::kSuccess;
    }

    case bindery::kReadPropertyValue: {
      const std::uint16_t type = in.word();
      const std::string name = in.name();
      const std::uint8_t segment = in.byte();
      const std::string propertyName = in.name();
      if (!in.ok()) return completion::kFailure;
      if (auto problem = nameProblem(name)) return *problem;
      if (auto problem = nameProblem(propertyName)) return *problem;
      const BinderyObject* object = server->object(name, type);
      if (!object) return completion::kNoSuchObject;
      const BinderyProperty* property = server->property(object->name, propertyName);
      if (!property) return completion::kNoSuchProperty;
      std::vector<std::uint8_t> value;
      // A set's value is built anew for each request: four bytes of ID per member, high byte
      // first. Members without an object in this bindery are skipped and take no room, so later
      // IDs move up.
      if (property->isSet) {
        for (const std::string& member : property->members)
          if (const BinderyObject* m = server->object(member))
            for (int shift = 24; shift >= 0; shift -= 8)
              value.push_back(static_cast<std::uint8_t>(m->id >> shift));
      } else {
        value = property->value;
      }
      constexpr std::size_t kSegmentSize = bindery::kSegmentSize;
      // Rounds up, so one byte beyond a full segment makes a second. An empty value still has one
      // segment, all zeros, and so reads as present.
      const std::size_t segments =
          std::max<std::size_t>(1, (value.size() + kSegmentSize - 1) / kSegmentSize);
      if (segment < 1 || segment > segments) return completion::kNoSuchSegment;
      // Segments are numbered from 1; the check above keeps this from wrapping around for 0.
      const std::size_t start = (segment - 1) * kSegmentSize;
      // A full segment is written even for a short value, which keeps the two flag bytes after it
      // at fixed offsets.
      for (std::size_t i = 0; i < kSegmentSize; ++i)
        out.byte(start + i < value.size() ? value[start + i] : 0);
      out.byte(segment < segments ? bindery::kMoreSegments : bindery::kLastSegment);
      out.byte(property->isSet ? bindery::kPropertySet : bindery::kPropertyItem);
      return completion::kSuccess;
    }

    case bindery::kIsObjectInSet: {
      const std::uint16_t type = in.word();
      const std::string name = in.name();
      const std::string propertyName = in.name();
      const std::uint16_t memberType = in.word();
      const std::string memberName = in.name();
      if (!in.ok()) return completion::kFailure;
      // Checked in request order, so the first bad name decides the code.
      for (const std::string* text : {&name, &propertyName, &memberName})
        if (auto problem = nameProblem(*text)) return *problem;
      const BinderyObject* object = server->object(name, type);
      if (!object) return completion::kNoSuchObject;
      const BinderyProperty* property = server->property(object->name, propertyName);
      if (!property) return completion::kNoSuchProperty;
      if (!property->isSet) return completion::kNotASet;
      // The member must exist with the type asked for before the list is consulted. A name that is
      // listed but has no object gives kNoSuchObject, not kNoSuchMember.
      const BinderyObject* member = server->object(memberName, memberType);
      if (!member) return completion::kNoSuchObject;
      // Members are listed by name alone; a user and a group may share a
      // name, so the type asked for decides which of them is meant.
      for (const std::string& listed : property->members)
        if (listed == member->name) return completion::kSuccess;
      return completion::kNoSuchMember;
    }
  }
  // Reached by subfunctions without a case above.
  return completion::kFailure;
}

}  // namespace tessaryn::platform
