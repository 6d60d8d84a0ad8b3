// The program's NetWare requests answered by the simulated shell: both ends
// of every request layout meet here.

#include <gtest/gtest.h>

#include "netware/netware.h"
#include "platform/station/netware_station.h"
#include "platform/station/simulated_netware_shell.h"
#include "platform/testing/memory_file_system.h"

namespace tessaryn {
namespace {

namespace completion = platform::netware::completion;

// Connection 2 (FS1) gives no number of its own and so answers to the workstation's 300, while FS2
// has its own 7. JOHN has a different ID in each bindery, so a lookup that went to the wrong
// server shows in the result.
constexpr std::string_view kStation = R"([workstation]
connection number = 300
default connection = 2
shell version = 3.26
shell type = 2
shell revision = 1
os code = 0

[connection 1]
server = fs2
login = john
connection number = 7

[connection 2]
server = FS1
login = JOHN

[bindery FS1]
user JOHN = 1A0002F
user ADMIN = 1A00030
user SUPERVISOR = 1
group STAFF = 2000010
group EVERYONE = 2000001
object PEGASUS_MAIL = 9009 3000001
set JOHN GROUPS_I'M_IN = STAFF, EVERYONE
set ADMIN SECURITY_EQUALS = SUPERVISOR
item PEGASUS_MAIL PCMV = "SYS:"
item PEGASUS_MAIL MHS = 01

[bindery FS2]
user JOHN = 2B00011
)";

// The members are built in the order declared: the shell needs the station, and NetWare needs the
// shell and the files, so the order must stay. Each test gets a fresh set, so a server selected in
// one does not carry over to the next.
class StationShellTest : public ::testing::Test {
 protected:
  platform::NetWareStation station = platform::NetWareStation::parse(kStation, "/srv");
  platform::SimulatedNetWareShell shell{station};
  testing::MemoryFileSystem files;
  NetWare netware{shell, files};
};

TEST_F(StationShellTest, WorkstationIdentity) {
  netware.detectPresence();
  EXPECT_TRUE(netware.present());
  // Requests go to FS1 (number 300), but the table's first entry is FS2's:
  // only the 8-bit number is to be had.
  EXPECT_EQ(netware.connectionNumber(), 300 & 0xFF);
  netware.selectServer("FS2");
  EXPECT_EQ(netware.connectionNumber(), 7);
  // An empty name drops the selection, and requests go to the default connection again: number 2,
  // FS1.
  netware.selectServer("");
  EXPECT_EQ(netware.defaultConnection(), 2);
  EXPECT_EQ(netware.currentServerName(), "FS1");
  EXPECT_EQ(shellVersionTraceLine(netware.shellVersion()),
            "# ShellType=2 ShellVersion/rev=326/1 OS_version=0");
  // The argument is the position in the connection table, not the connection number (7 or 300).
  // Position 3 has no entry and gives an empty name.
  EXPECT_EQ(netware.serverNameOfConnection(1), "FS2");
  EXPECT_EQ(netware.serverNameOfConnection(2), "FS1");
  EXPECT_EQ(netware.serverNameOfConnection(3), "");
}

TEST_F(StationShellTest, LoginAndObjectIdsFollowTheSelectedServer) {
  netware.selectServer("fs1");
  // 300 is 012Ch, which needs two bytes: putConnection writes such a number as 2Ch 01h 00h 00h.
  ConnectionInfo info = netware.connectionInfo(300);
  EXPECT_EQ(info.objectName, "JOHN");
  EXPECT_EQ(info.objectId, 0x1A0002Fu);
  EXPECT_EQ(info.objectType, kObjectTypeUser);
  EXPECT_EQ(netware.connectionInfo(301).objectName, "");  // nobody on another connection
  // The trailing blanks do not keep the name from being found. An ID of 0 means that no user has
  // the name.
  EXPECT_EQ(netware.objectIdOf("ADMIN  "), 0x1A00030u);
  EXPECT_EQ(netware.objectIdOf("STAFF"), 0u);  // a group, not a user

  netware.selectServer("FS2");
  EXPECT_EQ(netware.currentServerName(), "FS2");
  EXPECT_EQ(netware.loginName(), "JOHN");
  EXPECT_EQ(netware.objectIdOf("JOHN"), 0x2B00011u);
  EXPECT_EQ(netware.objectIdOf("ADMIN"), 0u);
}

TEST_F(StationShellTest, SetMembershipAndItsCompletionCodes) {
  netware.selectServer("FS1");
  EXPECT_TRUE(netware.isUserInGroup("JOHN", "STAFF"));
  // ADMIN has no GROUPS_I'M_IN property at all, so a missing property counts as "not in the
  // group", just like a missing member.
  EXPECT_FALSE(netware.isUserInGroup("ADMIN", "STAFF"));
  EXPECT_TRUE(netware.isSupervisorEquivalent("ADMIN"));
  EXPECT_FALSE(netware.isSupervisorEquivalent("JOHN"));

  struct Case {
    const char* what;
    const char* object;
    const char* property;
    const char* member;
    std::uint16_t memberType;
    std::uint8_t code;
  };
  // Each failing row has one thing wrong, so its code can have only one cause. STAFF asked for as
  // a user gives "no such object" and not "no such member", because the member is looked up by
  // name and type before the set is searched.
  const Case cases[] = {
      {"member", "JOHN", "GROUPS_I'M_IN", "EVERYONE", kObjectTypeGroup, completion::kSuccess},
      {"lower-case names", "john", "groups_i'm_in", "staff", kObjectTypeGroup,
       completion::kSuccess},
      {"not a member", "ADMIN", "SECURITY_EQUALS", "STAFF", kObjectTypeGroup,
       completion::kNoSuchMember},
      {"member of the wrong type", "JOHN", "GROUPS_I'M_IN", "STAFF", kObjectTypeUser,
       completion::kNoSuchObject},
      {"no such member object", "JOHN", "GROUPS_I'M_IN", "NOBODY", kObjectTypeGroup,
       completion::kNoSuchObject},
      {"no such object", "MARY", "GROUPS_I'M_IN", "STAFF", kObjectTypeGroup,
       completion::kNoSuchObject},
      {"no such property", "JOHN", "SECURITY_EQUALS", "SUPERVISOR", kObjectTypeUser,
       completion::kNoSuchProperty},
      {"an item, not a set", "PEGASUS_MAIL", "PCMV", "STAFF", kObjectTypeGroup,
       completion::kNotASet},
      {"wildcard", "JO*", "GROUPS_I'M_IN", "STAFF", kObjectTypeGroup,
       completion::kWildcardNotAllowed},
  };
  for (const Case& c : cases) {
    // PEGASUS_MAIL is entered under type 9009h; the other objects asked about are users.
    const std::uint16_t type =
        std::string_view(c.object) == "PEGASUS_MAIL" ? 0x9009 : kObjectTypeUser;
    EXPECT_EQ(netware.isObjectInSet(c.object, type, c.property, c.member, c.memberType), c.code)
        << c.what;
  }
}

TEST_F(StationShellTest, PropertyValues) {
  netware.selectServer("FS1");
  EXPECT_EQ(netware.readPropertyText("PEGASUS_MAIL", 0x9009, "PCMV", 1).text, "SYS:");
  PropertyValue mhs = netware.readPropertyBytes("PEGASUS_MAIL", 0x9009, "MHS", 1);
  EXPECT_EQ(mhs.bytes[0], 0x01);
  EXPECT_EQ(mhs.moreSegments, 0);

  PropertyValue groups = netware.readPropertyBytes("JOHN", kObjectTypeUser, "GROUPS_I'M_IN", 1);
  EXPECT_EQ(groups.propertyFlags,
            platform::netware::bindery::kPropertySet);  // a set: member IDs, high byte first
  // The IDs stand in the order of the station's list: STAFF 2000010h as 02 00 00 10, then EVERYONE
  // 2000001h as 02 00 00 01. The ninth byte, 0, shows that no third member follows.
  EXPECT_EQ(std::vector<std::uint8_t>(groups.bytes.begin(), groups.bytes.begin() + 9),
            (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x10, 0x02, 0x00, 0x00, 0x01, 0x00}));

  // The value fits in segment 1, so asking for segment 2 gives an empty text. FS2 has no such
  // object, and that reads as empty too.
  EXPECT_EQ(netware.readPropertyText("PEGASUS_MAIL", 0x9009, "PCMV", 2).text, "");
  netware.selectServer("FS2");
  EXPECT_EQ(netware.readPropertyText("PEGASUS_MAIL", 0x9009, "PCMV", 1).text, "");
}

TEST_F(StationShellTest, MalformedRequestsAreRefused) {
  using Bytes = std::vector<std::uint8_t>;
  // These go straight to the shell, since RequestBuffer::finish writes a length that matches its
  // bytes. The length word is low byte first and counts from the subfunction on: 09 00 promises
  // nine bytes where three follow, and in the fourth row the name's length byte says 8 with no
  // characters after it.
  const Bytes requests[] = {
      {},                                    // no length word
      {0x00, 0x00},                          // nothing after it
      {0x09, 0x00, 0x35, 0x00, 0x01},        // length beyond the bytes sent
      {0x04, 0x00, 0x35, 0x00, 0x01, 0x08},  // name longer than its request
      {0x02, 0x00, 0x1C, 0x05},              // connection number cut short
      {0x01, 0x00, 0x99},                    // no such subfunction
  };
  for (const Bytes& request : requests) {
    std::array<std::uint8_t, 1000> reply{};
    platform::ShellRegisters registers;
    registers.ax = platform::netware::function::kBinderyRequest;
    // The call returns true even for a refused request; the refusal is told only by the completion
    // code in the low byte of AX.
    EXPECT_TRUE(shell.call(registers, request, reply));
    // The requests all differ in size, so the size printed on failure tells which one it was.
    EXPECT_EQ(registers.ax & 0xFF, completion::kFailure) << request.size();
  }
}

}  // namespace
}  // namespace tessaryn
