#pragma once
// A NetWare workstation described by a station file: its attachments to file
// servers, their binderies and volumes, and its drive mappings. The station
// is what a simulated shell answers from, and it tells the file system where
// a server's volume or a network drive lies on the host.
//
// The file is INI-like text; docs/platform.md ("NetWare station") is the
// user's description. Lines that cannot be read are skipped.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_mappings.h"

namespace tessaryn::platform {

struct BinderyObject {
  std::string name;  // upper case
  std::uint16_t type = 0;
  std::uint32_t id = 0;
};

struct BinderyProperty {
  std::string objectName;  // upper case
  std::string name;        // upper case
  bool isSet = false;
  std::vector<std::string> members;  // a set: object names, upper case
  std::vector<std::uint8_t> value;   // an item: the value, all segments
};

struct StationServer {
  std::string name;                                          // upper case
  std::vector<std::pair<std::string, std::string>> volumes;  // name, host directory
  std::vector<BinderyObject> objects;
  std::vector<BinderyProperty> properties;

  // The first object of that name (and type, unless `type` is FFFFh).
  const BinderyObject* object(std::string_view name, std::uint16_t type = 0xFFFF) const;
  const BinderyProperty* property(std::string_view objectName, std::string_view name) const;
  // Absolute host directory, no trailing "/"; nullopt for an unknown volume.
  std::optional<std::string> volume(std::string_view name) const;
};

struct ConnectionSlot {
  std::string server;        // upper case; empty: the slot is not in use
  std::string login;         // the object logged in there, upper case
  std::uint16_t number = 0;  // the workstation's connection number on that server
};

struct DriveMapping {
  std::string server, volume;     // upper case
  std::vector<std::string> path;  // components below the volume, as written
};

class NetWareStation final : public DriveMappings {
 public:
  static constexpr int kSlots = 8;

  // Reads a station file; nullopt when it cannot be read. Relative host
  // directories are taken from the file's own directory.
  static std::optional<NetWareStation> load(const std::string& hostPath);
  // Reads station text; relative host directories are taken from `baseDirectory`.
  static NetWareStation parse(std::string_view text, const std::string& baseDirectory);

  // Connection slots 1 to 8.
  const ConnectionSlot& slot(int id) const { return slots_[static_cast<std::size_t>(id - 1)]; }
  bool inUse(int id) const { return id >= 1 && id <= kSlots && !slot(id).server.empty(); }
  const StationServer* server(std::string_view name) const;

  std::uint8_t defaultConnection() const { return defaultConnection_; }
  std::uint8_t preferredConnection() const { return preferredConnection_; }
  void setPreferredConnection(std::uint8_t id) { preferredConnection_ = id; }
  // Where requests go: the preferred connection when it is in use, else the
  // default one, else the first slot in use; 0 when no slot is.
  int effectiveConnection() const;

  struct Shell {
    std::uint8_t major = 3, minor = 26, type = 0, revision = 0, osCode = 0;
  };
  const Shell& shell() const { return shell_; }

  // The drive's directory: its volume and the mapped path below it, found on
  // the host whatever its case; true name "\\SERVER\VOLUME\PATH".
  std::optional<Mount> drive(char letter) const override;
  // A volume of an attached server; an empty server name stands for the
  // server that requests currently go to (the form SYS:\MAIL).
  std::optional<Mount> volume(std::string_view server, std::string_view volume) const override;

 private:
  std::array<ConnectionSlot, kSlots> slots_{};
  std::vector<StationServer> servers_;
  std::array<std::optional<DriveMapping>, 26> drives_{};
  std::uint8_t defaultConnection_ = 0;
  std::uint8_t preferredConnection_ = 0;
  Shell shell_;
};

}  // namespace tessaryn::platform
