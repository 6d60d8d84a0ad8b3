#pragma once
// A NetWare shell for driver tests: up to eight attached servers, each with
// a small bindery of users, answering the few requests the program makes
// (server name, connection information, object ID, set membership, the
// server and connection tables, the preferred connection).

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/netware_shell.h"

namespace tessaryn::testing {

class FakeNetWareShell : public platform::NetWareShell {
 public:
  struct User {
    std::uint32_t objectId = 0;
    bool supervisor = false;
  };
  struct Server {
    std::string name;                    // upper case
    std::string loginName;               // who is logged in on this connection
    std::uint32_t loginObjectId = 0;     // the connection's object ID
    std::map<std::string, User> users;   // the bindery, by upper-case name
  };

  // Servers by connection ID: servers[0] is connection 1.
  std::vector<Server> servers;
  std::uint8_t connectionNumber = 5;
  std::uint8_t defaultConnection = 1;
  std::uint8_t preferred = 1;

  bool call(platform::ShellRegisters& registers, std::span<const std::uint8_t> request,
            std::span<std::uint8_t> reply) override;

 private:
  Server* preferredServer();
  std::uint8_t binderyRequest(std::span<const std::uint8_t> request, std::span<std::uint8_t> reply);
};

}  // namespace tessaryn::testing
