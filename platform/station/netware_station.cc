/*
 * Reads a workstation's description from sectioned text and answers which servers, volumes and
 * drives it sees. load() reads the file and parse() feeds it line by line to a StationParser,
 * which writes into the station's own members through references. A heading decides where the
 * lines after it go. finish() has to follow the last line, because duplicate servers and missing
 * numbers can only be settled then, and the default connection is chosen after that. Lookups
 * compare names exactly with those upper-cased while parsing, so callers pass upper case.
 */
#include "platform/station/netware_station.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "dos/dos_path.h"
#include "platform/netware_protocol.h"

namespace tessaryn::platform {

namespace {

namespace fs = std::filesystem;

// The "\r" in the set takes the carriage return off lines that end in CR LF.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> result;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// Lower case, single blanks: "Connection  Number" reads as "connection number".
std::string keyOf(std::string_view text) {
  std::string key;
  for (const std::string& word : words(text)) {
    if (!key.empty()) key += ' ';
    for (char c : word) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

// The whole text has to be one number that fits the type: "12x", "+5", "0x1F" and, for a uint8_t,
// "256" all give nullopt. Callers then leave the old value alone.
template <typename Number>
std::optional<Number> numberOf(std::string_view text, int base) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Quoted text gives its characters as they stand, with no escapes. Anything else is read as
// blank-separated hex bytes: "0A ff" gives 10 and 255. Empty text is a valid, empty value, not a
// failure.
std::optional<std::vector<std::uint8_t>> itemValueOf(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  std::vector<std::uint8_t> bytes;
  for (const std::string& word : words(text)) {
    // Refuses "001" as well, although its value would fit a byte.
    if (word.size() > 2) return std::nullopt;
    std::optional<std::uint8_t> byte = numberOf<std::uint8_t>(word, 16);
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

// "FS1\SYS:\PATH" or "FS1/SYS:PATH".
std::optional<DriveMapping> driveMappingOf(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view place = text.substr(0, colon);
  const auto separator = place.find_first_of("\\/");
  if (separator == std::string_view::npos) return std::nullopt;
  // Server and volume are upper-cased to match the names stored by the other sections:
  // "fs1\sys:pub" gives FS1 and SYS, with the path split into components.
  DriveMapping mapping{dos::upperAscii(trimmed(place.substr(0, separator))),
                       dos::upperAscii(trimmed(place.substr(separator + 1))),
                       dos::dosPathComponents(trimmed(text.substr(colon + 1)))};
  // A leading separator, as in "\\FS1\SYS:", leaves the server empty and is refused here.
  if (mapping.server.empty() || mapping.volume.empty()) return std::nullopt;
  // A mapping stays inside its volume.
  if (std::find(mapping.path.begin(), mapping.path.end(), "..") != mapping.path.end())
    return std::nullopt;
  return mapping;
}

// Works on the text alone, without looking at the disk. With the base "/etc/nw", "../vol/" becomes
// "/etc/vol". Trailing separators go, but a path that is only "/" keeps it.
std::string hostDirectoryOf(std::string_view text, const std::string& baseDirectory) {
  fs::path path(std::string{text});
  if (path.is_relative()) path = fs::path(baseDirectory) / path;
  std::string result = path.lexically_normal().string();
  while (result.size() > 1 &&
         (result.back() == '/' || result.back() == fs::path::preferred_separator))
    result.pop_back();
  return result;
}

// A name a server can have: short enough for the shell's name table, with
// no blank, path separator, wildcard or control character.
bool validServerName(std::string_view name) {
  constexpr std::string_view kForbidden = " \\/:*?";
  return name.size() <= netware::server_name_table::kMaxNameLength &&
         std::none_of(name.begin(), name.end(), [kForbidden](char c) {
           // Without the cast, bytes above 127 would be negative where char is signed and would
           // count as control characters.
           return static_cast<unsigned char>(c) < ' ' ||
                  kForbidden.find(c) != std::string_view::npos;
         });
}

// Holds references to the station's members and to the base directory, so it must not outlive
// them. Lines go in through line() in file order, because each depends on the last heading, and
// finish() is called once at the end.
class StationParser {
 public:
  StationParser(NetWareStation::Shell& shell,
                std::array<ConnectionSlot, NetWareStation::kSlots>& slots,
                std::vector<StationServer>& servers,
                std::array<std::optional<DriveMapping>, 26>& drives, std::uint8_t& defaultId,
                const std::string& baseDirectory)
      : shell_(shell),
        slots_(slots),
        servers_(servers),
        drives_(drives),
        default_(defaultId),
        base_(baseDirectory) {}

  void line(std::string_view raw) {
    const std::string text = trimmed(raw);
    // A comment mark counts only at the start of a line; a ';' further on is part of the value.
    if (text.empty() || text[0] == ';' || text[0] == '#') return;
    if (text.front() == '[') {
      section(text);
      return;
    }
    // The first '=' splits the line, so a value may contain more of them, as in a quoted item.
    const auto equals = text.find('=');
    if (equals == std::string::npos) return;
    const std::string key = trimmed(std::string_view(text).substr(0, equals));
    const std::string value = trimmed(std::string_view(text).substr(equals + 1));
    // Only fixed keys are folded by keyOf(). The other sections get the key as written, since it
    // carries names that their handlers treat themselves.
    switch (kind_) {
      case Section::Workstation: workstation(keyOf(key), value); break;
      case Section::Connection: connection(keyOf(key), value); break;
      case Section::Drives: drive(key, value); break;
      case Section::Volumes: volume(key, value); break;
      case Section::Bindery: bindery(key, value); break;
      case Section::Other: break;
    }
  }

  // Slots without their own number take the workstation's. A shell attaches
  // to a server once: a slot naming the server of a lower slot is not in
  // use, nor is one naming a server no server can be.
  void finish() {
    // Goes upward so that lower slots are settled before higher ones are compared with them. If
    // slots 1 and 3 both name FS1, slot 1 keeps it and slot 3 is cleared.
    for (std::size_t id = 0; id < slots_.size(); ++id) {
      ConnectionSlot& slot = slots_[id];
      const bool attachedBelow =
          std::any_of(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(id),
                      [&slot](const ConnectionSlot& lower) { return lower.server == slot.server; });
      if (attachedBelow || !validServerName(slot.server)) slot = ConnectionSlot{};
      // Number 0 means none was given. Doing this here lets the workstation's number stand
      // anywhere in the file, even after the connections.
      if (!slot.server.empty() && slot.number == 0) slot.number = workstationNumber_;
    }
  }

 private:
  enum class Section { Other, Workstation, Connection, Drives, Volumes, Bindery };

  void section(const std::string& text) {
    // Reset first, so that the lines under a malformed or unknown heading are dropped instead of
    // running on into the section before.
    kind_ = Section::Other;
    // A lone "[" also returns here, so size() - 2 below cannot wrap round.
    if (text.back() != ']') return;
    const std::vector<std::string> parts = words(std::string_view(text).substr(1, text.size() - 2));
    if (parts.empty()) return;
    const std::string name = keyOf(parts[0]);
    if (name == "workstation" && parts.size() == 1) {
      kind_ = Section::Workstation;
    } else if (name == "drives" && parts.size() == 1) {
      kind_ = Section::Drives;
    } else if (name == "connection" && parts.size() == 2) {
      std::optional<int> id = numberOf<int>(parts[1], 10);
      if (!id || *id < 1 || *id > NetWareStation::kSlots) return;
      // The file counts slots from 1, the array from 0.
      slot_ = &slots_[static_cast<std::size_t>(*id - 1)];
      kind_ = Section::Connection;
    } else if ((name == "volumes" || name == "bindery") && parts.size() == 2) {
      // Only serverNamed() makes servers_ grow, which may move its elements. It is called just
      // here and the pointer is taken anew each time, so server_ stays valid up to the next
      // heading. A push_back elsewhere would break that.
      server_ = &serverNamed(dos::upperAscii(parts[1]));
      kind_ = name == "volumes" ? Section::Volumes : Section::Bindery;
    }
  }

  // A repeated heading finds the server it named before, so volumes and bindery lines for one
  // server may be spread over several sections.
  StationServer& serverNamed(const std::string& name) {
    for (StationServer& server : servers_)
      if (server.name == name) return server;
    servers_.push_back(StationServer{name, {}, {}, {}});
    return servers_.back();
  }

  void workstation(const std::string& key, const std::string& value) {
    if (key == "connection number") {
      if (auto n = numberOf<std::uint16_t>(value, 10)) workstationNumber_ = *n;
    } else if (key == "default connection") {
      // Only the range is checked now; the connection sections may still follow, so parse() tests
      // afterwards whether the slot is in use.
      if (auto n = numberOf<std::uint8_t>(value, 10); n && *n <= NetWareStation::kSlots)
        default_ = *n;
    } else if (key == "shell version") {
      const auto dot = value.find('.');
      // Without a dot, substr takes the whole value, so "3" reads as 3.0. The minor part is a
      // plain number: "3.26" gives 26 and "3.05" gives 5.
      auto major = numberOf<std::uint8_t>(std::string_view(value).substr(0, dot), 10);
      auto minor = dot == std::string::npos
                       ? std::optional<std::uint8_t>(0)
                       : numberOf<std::uint8_t>(std::string_view(value).substr(dot + 1), 10);
      // Both halves must parse, or the earlier version stays as a whole.
      if (major && minor) {
        shell_.major = *major;
        shell_.minor = *minor;
      }
    } else if (key == "shell type") {
      if (auto n = numberOf<std::uint8_t>(value, 10)) shell_.type = *n;
    } else if (key == "shell revision") {
      if (auto n = numberOf<std::uint8_t>(value, 10)) shell_.revision = *n;
    } else if (key == "os code") {
      if (auto n = numberOf<std::uint8_t>(value, 10)) shell_.osCode = *n;
    }
  }

  // slot_ is not null here: section() sets it before it switches to this kind.
  void connection(const std::string& key, const std::string& value) {
    if (key == "server") {
      slot_->server = dos::upperAscii(value);
    } else if (key == "login") {
      slot_->login = dos::upperAscii(value);
    } else if (key == "connection number") {
      if (auto n = numberOf<std::uint16_t>(value, 10)) slot_->number = *n;
    }
  }

  void drive(const std::string& key, const std::string& value) {
    const std::string letter = dos::upperAscii(key);
    // The key is the bare letter: "F:" is two characters long and is ignored.
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return;
    // A value that does not parse leaves an earlier mapping of the letter in place.
    if (std::optional<DriveMapping> mapping = driveMappingOf(value))
      drives_[static_cast<std::size_t>(letter[0] - 'A')] = *mapping;
  }

  void volume(const std::string& key, const std::string& value) {
    const std::string name = dos::upperAscii(key);
    if (name.empty() || value.empty() || name.find_first_of(" \\/:") != std::string::npos) return;
    // A second line for the same volume replaces its directory, so a name occurs once per server.
    for (auto& [existing, directory] : server_->volumes) {
      if (existing == name) {
        directory = hostDirectoryOf(value, base_);
        return;
      }
    }
    server_->volumes.emplace_back(name, hostDirectoryOf(value, base_));
  }

  // "user NAME = ID", "group NAME = ID", "object NAME = TYPE ID",
  // "set NAME PROPERTY = MEMBER, ...", "item NAME PROPERTY = VALUE".
  void bindery(const std::string& key, const std::string& value) {
    // The key is split at blanks, so neither object nor property names can contain any.
    const std::vector<std::string> parts = words(key);
    if (parts.size() < 2) return;
    const std::string kind = keyOf(parts[0]);
    const std::string name = dos::upperAscii(parts[1]);
    if (parts.size() == 2 && (kind == "user" || kind == "group" || kind == "object")) {
      const std::vector<std::string> fields = words(value);
      std::uint16_t type = kind == "user" ? 1 : 2;
      if (kind == "object") {
        // An object line needs both fields, in hex: "object X = 4 1F" gives type 4 and ID 0x1F.
        // User and group lines take the ID alone.
        std::optional<std::uint16_t> given =
            fields.size() == 2 ? numberOf<std::uint16_t>(fields[0], 16) : std::nullopt;
        if (!given) return;
        type = *given;
      } else if (fields.size() != 1) {
        return;
      }
      std::optional<std::uint32_t> id = numberOf<std::uint32_t>(fields.back(), 16);
      if (!id) return;
      // Name and type together identify an object: a repeated line changes its ID, while a user
      // and a group may share a name.
      for (BinderyObject& existing : server_->objects) {
        if (existing.name == name && existing.type == type) {
          existing.id = *id;
          return;
        }
      }
      server_->objects.push_back(BinderyObject{name, type, *id});
    } else if (parts.size() == 3 && (kind == "set" || kind == "item")) {
      BinderyProperty property{name, dos::upperAscii(parts[2]), kind == "set", {}, {}};
      if (property.isSet) {
        // With no comma left, the end of the value serves as one, and start then passes size() and
        // ends the loop. "A, ,B" gives A and B; an empty value gives a set without members.
        std::size_t start = 0;
        while (start <= value.size()) {
          std::size_t comma = value.find(',', start);
          if (comma == std::string::npos) comma = value.size();
          std::string member =
              dos::upperAscii(trimmed(std::string_view(value).substr(start, comma - start)));
          if (!member.empty()) property.members.push_back(member);
          start = comma + 1;
        }
      } else if (std::optional<std::vector<std::uint8_t>> bytes = itemValueOf(value)) {
        property.value = *bytes;
      } else {
        return;
      }
      // Set lines for the same property add members; an item line replaces.
      for (BinderyProperty& existing : server_->properties) {
        // The object's type plays no part here, so objects that share a name share their
        // properties.
        if (existing.objectName == property.objectName && existing.name == property.name) {
          // A set line after an item line replaces it too. Members are appended as they come, so
          // one listed twice stays twice.
          if (existing.isSet && property.isSet) {
            existing.members.insert(existing.members.end(), property.members.begin(),
                                    property.members.end());
          } else {
            existing = property;
          }
          return;
        }
      }
      // No object of that name has to exist; the property is stored either way.
      server_->properties.push_back(property);
    }
  }

  NetWareStation::Shell& shell_;
  std::array<ConnectionSlot, NetWareStation::kSlots>& slots_;
  std::vector<StationServer>& servers_;
  std::array<std::optional<DriveMapping>, 26>& drives_;
  std::uint8_t& default_;
  const std::string& base_;
  Section kind_ = Section::Other;
  ConnectionSlot* slot_ = nullptr;
  StationServer* server_ = nullptr;
  std::uint16_t workstationNumber_ = 0;
};

}  // namespace

// Type 0xFFFF matches any type, and the first match in file order wins. The pointer leads into the
// server's own list and is good only while that list is unchanged.
const BinderyObject* StationServer::object(std::string_view name, std::uint16_t type) const {
  for (const BinderyObject& object : objects)
    if (object.name == name && (type == 0xFFFF || object.type == type)) return &object;
  return nullptr;
}

const BinderyProperty* StationServer::property(std::string_view objectName,
                                               std::string_view name) const {
  for (const BinderyProperty& property : properties)
    if (property.objectName == objectName && property.name == name) return &property;
  return nullptr;
}

std::optional<std::string> StationServer::volume(std::string_view name) const {
  for (const auto& [volumeName, directory] : volumes)
    if (volumeName == name) return directory;
  return std::nullopt;
}

std::optional<NetWareStation> NetWareStation::load(const std::string& hostPath) {
  std::error_code error;
  // Tested first because on some systems a directory can be opened as a stream.
  if (!fs::is_regular_file(hostPath, error)) return std::nullopt;
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  // Relative volume directories are taken from the file's own directory. Making it absolute now
  // keeps them right if the current directory changes later.
  fs::path absolute = fs::absolute(fs::path(hostPath), error);
  if (error) absolute = fs::path(hostPath);
  return parse(text.str(), absolute.parent_path().string());
}

NetWareStation NetWareStation::parse(std::string_view text, const std::string& baseDirectory) {
  NetWareStation station;
  StationParser parser(station.shell_, station.slots_, station.servers_, station.drives_,
                       station.defaultConnection_, baseDirectory);
  // Left in place, the mark would stand before the first '[' and that heading would not be
  // recognised.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  std::size_t start = 0;
  // The end of the text closes the last line, so it needs no newline of its own.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    parser.line(text.substr(start, end - start));
    start = end + 1;
  }
  parser.finish();
  if (!station.inUse(station.defaultConnection_)) {
    station.defaultConnection_ = 0;
    // Counting down leaves the lowest slot in use: with 2 and 5 in use, 5 is stored first and then
    // 2. With none, the default stays 0.
    for (int id = kSlots; id >= 1; --id)
      if (station.inUse(id)) station.defaultConnection_ = static_cast<std::uint8_t>(id);
  }
  return station;
}

const StationServer* NetWareStation::server(std::string_view name) const {
  for (const StationServer& server : servers_)
    if (server.name == name) return &server;
  return nullptr;
}

// Tries the preferred connection, then the default, then the lowest slot in use; 0 means there is
// none.
int NetWareStation::effectiveConnection() const {
  if (inUse(preferredConnection_)) return preferredConnection_;
  if (inUse(defaultConnection_)) return defaultConnection_;
  for (int id = 1; id <= kSlots; ++id)
    if (inUse(id)) return id;
  return 0;
}

std::optional<Mount> NetWareStation::volume(std::string_view serverName,
                                            std::string_view volumeName) const {
  // An empty server name means the server of the effective connection.
  if (serverName.empty()) {
    const int id = effectiveConnection();
    if (id == 0) return std::nullopt;
    serverName = slot(id).server;
  }
  // Only the volumes of servers this workstation is attached to are reachable.
  bool attached = false;
  for (int id = 1; id <= kSlots; ++id) attached = attached || slot(id).server == serverName;
  const StationServer* found = attached ? server(serverName) : nullptr;
  if (!found) return std::nullopt;
  std::optional<std::string> directory = found->volume(volumeName);
  if (!directory) return std::nullopt;
  return Mount{*directory, "\\\\" + std::string(serverName) + "\\" + std::string(volumeName)};
}

std::optional<Mount> NetWareStation::drive(char letter) const {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  const std::optional<DriveMapping>& mapping = drives_[static_cast<std::size_t>(letter - 'A')];
  if (!mapping) return std::nullopt;
  // driveMappingOf() refuses an empty server, so a drive does not follow the effective connection.
  // A mapping to a server that is not attached gives no drive.
  std::optional<Mount> mount = volume(mapping->server, mapping->volume);
  if (!mount) return std::nullopt;
  // For FS1\SYS:PUB\BIN the prefix grows from \\FS1\SYS to \\FS1\SYS\PUB\BIN. Only the prefix is
  // upper-cased here; below takes the components as they were parsed.
  for (const std::string& component : mapping->path) {
    mount->below.push_back(component);
    mount->trueNamePrefix.append("\\").append(dos::upperAscii(component));
  }
  return mount;
}

}  // namespace tessaryn::platform
