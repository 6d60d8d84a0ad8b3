/*
 * Checks where a SiteStation takes its drives and its shell from, with and without a station file
 * named by NW_STATION. Each case fills the fake environment before it builds the station, then
 * compares driveSources(), shell() and problem(). The environment's drives are a source in both
 * cases; a station file that can be read adds one in front of it.
 */
#include "platform/station/site_station.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/fake_system.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

TEST(SiteStation, WithoutAStationTheRunIsStandaloneOnTheEnvironmentsDrives) {
  tessaryn::testing::TempDir dir;
  // An unset NW_STATION and one naming a missing file give the same drives and shell; only the
  // second leaves a problem.
  for (const std::string& setting : {std::string(), dir / "missing.ini"}) {
    tessaryn::testing::FakeSystem system({{"DOS_DRIVE_C", dir.path()}});
    if (!setting.empty()) system.variables["NW_STATION"] = setting;
    SiteStation station(system);
    const std::vector<const DriveMappings*> sources = station.driveSources();
    ASSERT_EQ(sources.size(), 1u) << setting;
    EXPECT_TRUE(sources[0]->drive('C').has_value());
    EXPECT_NE(dynamic_cast<NoNetWareShell*>(&station.shell()), nullptr);
    if (setting.empty()) {
      EXPECT_FALSE(station.problem().has_value());
    } else {
      ASSERT_TRUE(station.problem().has_value());
      EXPECT_EQ(station.problem()->what, "NW_STATION " + setting);
      EXPECT_EQ(station.problem()->failure.dosError, dos::kFileNotFound);
    }
  }
}

TEST(SiteStation, TheStationsDrivesComeFirstAndItsShellAnswers) {
  tessaryn::testing::TempDir dir;
  dir.write("station.ini",
            "[connection 1]\nserver = FS1\n[volumes FS1]\nSYS = fs1/sys\n"
            "[drives]\nc = FS1/SYS:\n");
  tessaryn::testing::FakeSystem system({{"NW_STATION", dir / "station.ini"},
                                        {"DOS_DRIVE_C", dir.path()},
                                        {"DOS_DRIVE_D", dir.path()}});
  SiteStation station(system);
  const std::vector<const DriveMappings*> sources = station.driveSources();
  ASSERT_EQ(sources.size(), 2u);
  // DOS_DRIVE_C is set as well, but the station's C: stands in the earlier source.
  EXPECT_EQ(sources[0]->drive('C')->trueNamePrefix, "\\\\FS1\\SYS");
  // D: comes from the environment alone, so the first source must not claim it.
  EXPECT_FALSE(sources[0]->drive('D').has_value());
  EXPECT_TRUE(sources[1]->drive('D').has_value());
  EXPECT_EQ(dynamic_cast<NoNetWareShell*>(&station.shell()), nullptr);
  EXPECT_FALSE(station.problem().has_value());
}

}  // namespace
}  // namespace tessaryn::platform
