/*
 * Drives option reading on the in-memory platform and checks which user name, bindery object and
 * exit status come out. Tests go through readAs, which starts the program under a path, reads the
 * options and returns a status only when the run ended there; user() then holds the result. The
 * first tests run without NetWare, so the name comes from an option, the query program or PMUSER.
 * The later ones add a simulated workstation on two servers, where the name must be in the bindery
 * or be covered by the connection's own object ID.
 */
#include "driver/user_identity.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/testing/options_fixture.h"
#include "platform/station/netware_station.h"
#include "platform/station/simulated_netware_shell.h"

namespace tessaryn {
namespace {

using testing::kSkelmor;
using testing::kTessaryn;
using testing::OptionsTest;

constexpr std::string_view kIllegalUsername = "Illegal Username\n";

TEST_F(OptionsTest, UserNameSources) {
  struct Case {
    std::string_view program;
    std::vector<std::string> parameters;
    std::string queryAnswer;
    std::string expected;
  };
  const Case cases[] = {
      {kTessaryn, {"-u:jsmith"}, "", "JSMITH"},
      {kTessaryn, {"/U:JSMITH"}, "", "JSMITH"},
      {kTessaryn, {"-ujsmith"}, "", "PMUSER"},  // no ":": no name, the later sources decide
      {kTessaryn, {"-u:" + std::string(25, 'a')}, "", std::string(20, 'A')},
      {kTessaryn, {"-u:Jo Smith"}, "", "JO SMITH"},
      {kTessaryn, {"jsmith"}, "", "PMUSER"},  // a bare word is a user only in the new-mail count
      {kSkelmor, {"jsmith"}, "", "JSMITH"},
      {kSkelmor, {"jsmith:x"}, "", "JSMITH"},
      {kSkelmor, {"first", "second"}, "", "SECOND"},
      {kTessaryn, {}, "query", "QUERY"},
      {kTessaryn, {}, std::string(30, 'q'), std::string(20, 'Q')},
      {kTessaryn, {"-u:given"}, "query", "GIVEN"},
      {kTessaryn, {}, "", "PMUSER"},
  };
  for (const Case& c : cases) {
    // Set for each case, even to empty: the cases share one fixture, and a leftover answer would
    // win over PMUSER.
    queryUserName = c.queryAnswer;
    ASSERT_EQ(readAs(c.program, c.parameters), std::nullopt) << c.expected;
    EXPECT_EQ(user().name, c.expected);
  }
}

TEST_F(OptionsTest, NamesThatWouldLeadElsewhereAreIllegal) {
  const std::string unsafe[] = {"-u:..",  "-u:.",     "-u:a\\b",  "-u:a/b",
                                "-u:a:b", "-u:a\x01", "-u:a\x7F", "-u:"};
  for (const std::string& option : unsafe) {
    // With PMUSER gone, "-u:" finds no later source and ends with an empty name, which is refused
    // like the unsafe ones.
    fake.system.variables.erase("PMUSER");
    fake.console.standardOutput.clear();
    EXPECT_EQ(readAs(kTessaryn, {option, "-o"}), 222) << option;
    EXPECT_EQ(fake.output(), kIllegalUsername) << option;  // shown even under -o
  }
  // Only the exact names "." and ".." are refused, so "..A" passes. The byte 0xC4 passes because
  // it is compared as unsigned; as a signed char it would be -60 and count as a control character.
  for (const std::string safe : {"..A", "A.B", "J\xC4RVI"}) {
    ASSERT_EQ(readAs(kTessaryn, {"-u:" + safe}), std::nullopt) << safe;
    EXPECT_EQ(user().name, safe);
  }
}

TEST_F(OptionsTest, AnUnsafeNameFromTheEnvironmentIsRejected) {
  fake.system.variables["PMUSER"] = "..";
  EXPECT_EQ(readAs(kTessaryn), 222);
  fake.system.variables.erase("PMUSER");
  EXPECT_EQ(readAs(kTessaryn), 222);
  EXPECT_EQ(readAs(kSkelmor), 0);  // the new-mail count reports 222 as 0
  EXPECT_TRUE(fake.output().ends_with(kIllegalUsername));
}

// A workstation logged in to FS1 as JDOE, also attached to FS2.
constexpr std::string_view kStation = R"([workstation]
default connection = 1

[connection 1]
server = FS1
login = JDOE
connection number = 5

[connection 2]
server = FS2
login = JDOE2
connection number = 9

[bindery FS1]
user JDOE = 1A0002F
user ADMIN = 10
user SUPERVISOR = 1
set ADMIN SECURITY_EQUALS = SUPERVISOR

[bindery FS2]
user JDOE2 = 200
)";

// Logged in on both servers under a name longer than a user name: the
// name cut to its 20 characters is not in the bindery.
constexpr std::string_view kLongLoginStation = R"([workstation]
default connection = 1

[connection 1]
server = FS1
login = JONATHAN_DOE_SMITHSON
connection number = 5

[connection 2]
server = FS2
login = JONATHAN_DOE_SMITHSON
connection number = 9

[bindery FS1]
user JONATHAN_DOE_SMITHSON = 1A0002F

[bindery FS2]
user JONATHAN_DOE_SMITHSON = 200
)";

class NetworkUserTest : public OptionsTest {
 protected:
  // The base class gets only the address of shell, which is not built yet; detectPresence waits
  // for the constructor body, when station and shell exist.
  NetworkUserTest() : OptionsTest(&shell) {
    fake.netware.detectPresence();
    fake.trace.setOn(true);
  }
  // Must stay declared before shell, which is constructed from it.
  platform::NetWareStation station = platform::NetWareStation::parse(kStation, "/srv");
  platform::SimulatedNetWareShell shell{station};
};

TEST_F(NetworkUserTest, LoginNameFoundInTheBindery) {
  ASSERT_EQ(readAs(kTessaryn), std::nullopt);
  EXPECT_TRUE(options().networked);
  EXPECT_EQ(user().serverName, "FS1");
  EXPECT_EQ(user().name, "JDOE");
  EXPECT_EQ(user().objectId, 0x1A0002Fu);
  EXPECT_FALSE(user().supervisorEquivalent);
  EXPECT_NE(fake.output().find("# UserID=1A0002F SU=FALSE\n# server=FS1 defUser=JDOE Con=5\n"),
            std::string::npos)
      << fake.output();
  EXPECT_EQ(station.preferredConnection(), 1);
}

TEST_F(NetworkUserTest, SupervisorEquivalence) {
  // Bindery IDs are hexadecimal: ADMIN's 10 is 0x10, and the trace prints it back as 10.
  ASSERT_EQ(readAs(kTessaryn, {"-u:admin"}), std::nullopt);
  EXPECT_EQ(user().objectId, 0x10u);
  EXPECT_TRUE(user().supervisorEquivalent);
  EXPECT_NE(fake.output().find("# UserID=10 SU=TRUE\n"), std::string::npos);
}

TEST_F(NetworkUserTest, ServerChosenWithDashS) {
  // The login name is read after switching to FS2, hence JDOE2 and not JDOE.
  ASSERT_EQ(readAs(kTessaryn, {"-s:fs2"}), std::nullopt);
  EXPECT_EQ(user().serverName, "FS2");
  EXPECT_EQ(user().name, "JDOE2");
  EXPECT_EQ(user().objectId, 0x200u);
  EXPECT_EQ(station.preferredConnection(), 1);  // the preferred server is given back

  for (const std::string ignored : {"-s:fs9", "-s:", "-s"}) {
    ASSERT_EQ(readAs(kTessaryn, {ignored}), std::nullopt) << ignored;
    EXPECT_EQ(user().serverName, "FS1") << ignored;
  }
}

TEST_F(NetworkUserTest, ConnectionIdStandsInForAMissingBinderyEntry) {
  // The 21-character login is cut to 20, so the bindery search on FS1 fails. FS1 is also the
  // current server, so connection 5 supplies the object ID, and supervisor equivalence is set to
  // false.
  station = platform::NetWareStation::parse(kLongLoginStation, "/srv");
  ASSERT_EQ(readAs(kTessaryn), std::nullopt);
  EXPECT_EQ(user().name, "JONATHAN_DOE_SMITHSO");
  EXPECT_EQ(user().objectId, 0x1A0002Fu);
  EXPECT_FALSE(user().supervisorEquivalent);
}

TEST_F(NetworkUserTest, UnknownUserWithoutFallbackIsIllegal) {
  // A name given with -u never sets the connection fallback, so a failed bindery search clears it.
  EXPECT_EQ(readAs(kTessaryn, {"-u:nobody"}), 222);
  station = platform::NetWareStation::parse(kLongLoginStation, "/srv");
  EXPECT_EQ(readAs(kTessaryn, {"-s:fs2"}), 222);  // the fallback is only for the login server
}

TEST_F(NetworkUserTest, StandaloneWithDashA) {
  // With networking off, neither the login name nor the bindery is consulted, and the object ID
  // keeps its initial 0.
  ASSERT_EQ(readAs(kTessaryn, {"-a"}), std::nullopt);
  EXPECT_FALSE(options().networked);
  EXPECT_EQ(user().name, "PMUSER");
  EXPECT_EQ(user().objectId, 0u);
}

}  // namespace
}  // namespace tessaryn
