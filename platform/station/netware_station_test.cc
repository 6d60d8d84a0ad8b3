/*
 * Checks how station text becomes slots, servers, binderies and drives, and how lookups on the
 * result behave. The first test parses one text that mixes sound and unreadable lines and checks
 * what survives. The second follows volume lookups while the preferred connection changes. The
 * third loads a file from a temporary directory and follows its drives through the host file
 * system, so it needs real directories, where the other two only compare path strings.
 */
#include "platform/station/netware_station.h"

#include "platform/host_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

// A host path as the host writes it ("\\srv\\data" on Windows).
std::string hostForm(const char* path) {
  // make_preferred changes "/" to the host's separator and leaves POSIX paths alone, so one
  // literal serves both hosts.
  return std::filesystem::path(path).make_preferred().string();
}

TEST(NetWareStationTest, ReadsWhatIsSoundAndSkipsTheRest) {
  // A UTF-8 byte order mark stands directly before [workstation]; the section must still be
  // recognised, or its number 12 would not reach slot 3 below. It is a literal of its own because
  // raw strings do not process escapes.
  const NetWareStation station = NetWareStation::parse(
      "\xEF\xBB\xBF"
      R"([workstation]
; a comment
connection number = 12
Default  Connection = 7
shell version = four
this line has no equals sign
[connection 9]
server = FS9
[connection 3]
server = fs1
login = john
[connection 5]
server = FS2
login = MARY
connection number = 40
[connection 6]
server = FS1
[connection 7]
server = FS\9
[connection 8]
server = SERVER-NAME-LONGER-THAN-THE-SHELLS-TABLE-HOLDS-X
[volumes fs1]
sys = volumes/fs1-sys
DATA = /srv/old
DATA = /srv/data/
BAD:NAME = /tmp
[bindery FS1]
user JOHN = 1A00099
user JOHN = 1A0002F
user BROKEN = 1Z
group STAFF = 2000010
object PEGASUS_MAIL = 9009 3000001
object TYPELESS = 3000002
set JOHN GROUPS_I'M_IN = staff, , EVERYONE
set JOHN GROUPS_I'M_IN = NURSES
item PEGASUS_MAIL MHS = 01 0G
item PEGASUS_MAIL PCMV = "SYS:"
[drives]
F = FS1\SYS:\PUBLIC\NB
G = FS1SYS
H = FS1/SYS:..\ETC
[unknown section]
x = y
)",
      "/base");
  EXPECT_FALSE(station.inUse(1));
  EXPECT_EQ(station.slot(3).server, "FS1");
  EXPECT_EQ(station.slot(3).login, "JOHN");
  EXPECT_EQ(station.slot(3).number, 12);  // the workstation's number
  // A number in the connection's own section wins over the workstation's 12.
  EXPECT_EQ(station.slot(5).number, 40);
  EXPECT_FALSE(station.inUse(6));  // FS1 is attached in slot 3 already
  EXPECT_FALSE(station.inUse(7));  // no server's name
  // This name has 48 characters, and the slot stays empty instead of holding a shortened name.
  EXPECT_FALSE(station.inUse(8));
  EXPECT_EQ(station.defaultConnection(), 3);  // 7 is not in use: the first slot that is
  EXPECT_EQ(station.shell().major, 3);        // unreadable version: the default stays

  const StationServer* fs1 = station.server("FS1");
  ASSERT_NE(fs1, nullptr);
  EXPECT_EQ(fs1->volume("SYS"), hostForm("/base/volumes/fs1-sys"));
  EXPECT_EQ(fs1->volume("DATA"), hostForm("/srv/data"));
  // SYS and DATA: the repeated DATA replaces its first directory instead of adding an entry, and
  // BAD:NAME is dropped.
  EXPECT_EQ(fs1->volumes.size(), 2u);
  ASSERT_NE(fs1->object("JOHN", 1), nullptr);
  EXPECT_EQ(fs1->object("JOHN", 1)->id, 0x1A0002Fu);  // the later line
  // JOHN, STAFF and PEGASUS_MAIL, with JOHN counted once despite two lines.
  EXPECT_EQ(fs1->objects.size(), 3u);
  EXPECT_EQ(fs1->object("BROKEN"), nullptr);
  EXPECT_EQ(fs1->object("TYPELESS"), nullptr);
  ASSERT_NE(fs1->object("PEGASUS_MAIL"), nullptr);
  EXPECT_EQ(fs1->object("PEGASUS_MAIL")->type, 0x9009);
  // STAFF exists as a group, so asking for a user (type 1) must not find it.
  EXPECT_EQ(fs1->object("STAFF", 1), nullptr);

  const BinderyProperty* groups = fs1->property("JOHN", "GROUPS_I'M_IN");
  ASSERT_NE(groups, nullptr);
  // A second line for the same set adds to it, and the blank entry between the commas is dropped.
  // EVERYONE and NURSES stay although the bindery has no such objects.
  EXPECT_EQ(groups->members, (std::vector<std::string>{"STAFF", "EVERYONE", "NURSES"}));
  // One unreadable byte, 0G, drops the whole item; the sound 01 before it is not kept.
  EXPECT_EQ(fs1->property("PEGASUS_MAIL", "MHS"), nullptr);
  ASSERT_NE(fs1->property("PEGASUS_MAIL", "PCMV"), nullptr);
  EXPECT_EQ(fs1->property("PEGASUS_MAIL", "PCMV")->value,
            (std::vector<std::uint8_t>{'S', 'Y', 'S', ':'}));

  // Nothing here creates /base/volumes, so a mapping counts without its directory being there.
  EXPECT_TRUE(station.drive('F').has_value());
  EXPECT_FALSE(station.drive('G').has_value());
  EXPECT_FALSE(station.drive('H').has_value());  // would leave its volume
}

TEST(NetWareStationTest, VolumesOfAttachedServersOnly) {
  NetWareStation station = NetWareStation::parse(R"(
[connection 1]
server = FS1
[connection 2]
server = FS2
[volumes FS1]
SYS = /v/fs1
[volumes FS2]
SYS = /v/fs2
[volumes FS3]
SYS = /v/fs3
)",
                                                 "/");
  EXPECT_EQ(station.volume("FS2", "SYS")->hostDirectory, hostForm("/v/fs2"));
  EXPECT_EQ(station.volume("FS2", "SYS")->trueNamePrefix, "\\\\FS2\\SYS");
  // FS3 has a volume described, but no connection names it.
  EXPECT_FALSE(station.volume("FS3", "SYS").has_value());
  EXPECT_FALSE(station.volume("FS1", "VOL1").has_value());
  // A volume without a server is on the server that requests go to.
  EXPECT_EQ(station.volume("", "SYS")->hostDirectory, hostForm("/v/fs1"));
  // Slot 2 is in use, so the same serverless lookup now moves from FS1 to FS2.
  station.setPreferredConnection(2);
  EXPECT_EQ(station.volume("", "SYS")->hostDirectory, hostForm("/v/fs2"));
  station.setPreferredConnection(6);  // not in use: the default again
  EXPECT_EQ(station.volume("", "SYS")->hostDirectory, hostForm("/v/fs1"));
}

TEST(NetWareStationTest, MappedDriveFoundOnTheHostWhateverItsCase) {
  tessaryn::testing::TempDir dir;
  // The host has "Public/nb" while the mapping says PUBLIC\NB, so the lookups below succeed only
  // if case is ignored.
  dir.write("fs1/sys/Public/nb/nb.id", "");
  dir.write("station.ini",
            "[connection 1]\nserver = FS1\n[volumes FS1]\nSYS = fs1/sys\n"
            "[drives]\nn = fs1\\sys:\\PUBLIC\\NB\\\nm = FS1/SYS:\nq = FS1\\SYS:\\NEW\n");
  std::optional<NetWareStation> station = NetWareStation::load(dir / "station.ini");
  ASSERT_TRUE(station.has_value());
  std::optional<Mount> n = station->drive('N');
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(n->trueNamePrefix, "\\\\FS1\\SYS\\PUBLIC\\NB");
  // The trailing backslash in the mapping adds no empty component.
  EXPECT_EQ(n->below, (std::vector<std::string>{"PUBLIC", "NB"}));
  EXPECT_EQ(station->drive('M')->hostDirectory, station->volume("FS1", "SYS")->hostDirectory);
  EXPECT_FALSE(station->drive('P').has_value());
  EXPECT_FALSE(NetWareStation::load(dir / "missing.ini").has_value());
  // Here the path exists but is a directory.
  EXPECT_FALSE(NetWareStation::load(dir / "fs1").has_value());

  // The host's directories, found whatever their case: N: is M:\PUBLIC\NB;
  // Q: is not there (yet).
  std::unique_ptr<FileSystem> files = hostFileSystem({&*station});
  FileIdentity viaN, viaM;
  EXPECT_EQ(files->identify("N:\\", viaN), dos::kSuccess);
  EXPECT_EQ(files->identify("M:\\PUBLIC\\NB", viaM), dos::kSuccess);
  // Equal identities prove that both routes end at the same host directory.
  EXPECT_EQ(viaN, viaM);
  EXPECT_EQ(files->identify("N:\\NB.ID", viaN), dos::kSuccess);
  // Q: is mapped, so the absent NEW directory shows up only on access.
  EXPECT_EQ(files->identify("Q:\\NB.ID", viaN), dos::kPathNotFound);
}

}  // namespace
}  // namespace tessaryn::platform
