// The NetWare station file, then the NetWare client's questions answered from
// the station it describes (log-in, groups, servers, the server of a path).

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "netware/netware.h"
#include "platform/station/netware_station.h"
#include "platform/station/simulated_netware_shell.h"
#include "platform/testing/memory_file_system.h"

using namespace tessaryn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string names = input.text('\0');  // names to ask about, one a line
  platform::NetWareStation station = platform::NetWareStation::parse(input.rest(), "/base");

  for (char letter = 'A'; letter <= 'Z'; ++letter) station.drive(letter);
  platform::SimulatedNetWareShell shell(station);
  testing::MemoryFileSystem files;
  NetWare netware(shell, files);
  netware.detectPresence();
  const std::string login = netware.loginName();
  netware.isSupervisorEquivalent(login);
  netware.objectIdOf(login);
  for (int id = 1; id <= platform::NetWareStation::kSlots; ++id) {
    const std::string server = netware.serverNameOfConnection(id);
    netware.selectServer(server);
    netware.currentServerName();
    station.volume(server, "SYS");
  }
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = names.find('\n', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(start, end - start);
    netware.isUserInGroup(login, name);
    netware.selectServer(name);
    netware.canonicalPath(name);
    start = end + 1;
  }
  return 0;
}
