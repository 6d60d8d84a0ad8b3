// The simulated shell's answers to hand-built bindery requests.

#include "platform/station/simulated_netware_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaryn::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace completion = netware::completion;

// A user and a group of the same name, as NetWare allows.
constexpr std::string_view kStation = R"([connection 1]
server = FS1
login = JOHN
connection number = 5

[bindery FS1]
user STAFF = 1A00099
user JOHN = 1A0002F
user MARY = 1A00031
group STAFF = 2000010
group EVERYONE = 2000001
set JOHN GROUPS_I'M_IN = STAFF
set MARY GROUPS_I'M_IN = EVERYONE
)";

void putName(Bytes& request, std::string_view name) {
  // A name goes as one length byte and its characters without a closing NUL, so it can have at
  // most 255.
  request.push_back(static_cast<std::uint8_t>(name.size()));
  request.insert(request.end(), name.begin(), name.end());
}

// Function E3h, subfunction 43h: is `member` of `memberType` in the set?
Bytes isObjectInSetRequest(std::string_view object, std::string_view property,
                           std::string_view member, std::uint8_t memberType) {
  // The first two bytes hold the place of the length, known only once the names are in. The
  // object's type follows the subfunction, high byte first.
  Bytes request{0, 0, netware::bindery::kIsObjectInSet, 0x00, netware::kObjectTypeUser};
  putName(request, object);
  putName(request, property);
  request.push_back(0x00);
  request.push_back(memberType);
  putName(request, member);
  // The length leaves out its own two bytes: JOHN, GROUPS_I'M_IN and STAFF make 32 bytes, so 30 is
  // stored. Only the low byte is set, which suffices for requests up to 257 bytes.
  request[0] = static_cast<std::uint8_t>(request.size() - 2);
  return request;
}

TEST(SimulatedNetWareShell, SetMembershipByTheTypeAskedFor) {
  NetWareStation station = NetWareStation::parse(kStation, "/srv");
  // The shell keeps a reference to the station, which is therefore declared first and destroyed
  // last.
  SimulatedNetWareShell shell(station);
  struct Case {
    const char* user;
    const char* group;
    std::uint8_t completion;
  };
  // Each request asks for a group. NOBODY is no object at all, while STAFF exists but is not in
  // MARY's set, hence the two different codes.
  const Case cases[] = {
      {"JOHN", "STAFF", completion::kSuccess},  // not shadowed by the user STAFF
      {"MARY", "STAFF", completion::kNoSuchMember},
      {"MARY", "EVERYONE", completion::kSuccess},
      {"JOHN", "NOBODY", completion::kNoSuchObject},
  };
  for (const Case& c : cases) {
    const Bytes request =
        isObjectInSetRequest(c.user, "GROUPS_I'M_IN", c.group, netware::kObjectTypeGroup);
    std::vector<std::uint8_t> reply(1000);
    // The room offered for the reply, low byte first: 03E8h is 1000.
    reply[0] = 0xE8;
    reply[1] = 0x03;
    ShellRegisters registers;
    registers.ax = netware::function::kBinderyRequest;
    ASSERT_TRUE(shell.call(registers, request, reply));
    // The completion code is in AL; as an int it is printed as a number, not as a character.
    EXPECT_EQ(registers.ax & 0xFF, int{c.completion}) << c.user << " in " << c.group;
  }
}

}  // namespace
}  // namespace tessaryn::platform
