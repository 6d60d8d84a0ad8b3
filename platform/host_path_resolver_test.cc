/*
 * Resolves DOS paths on a single mapped drive and checks the host path, directory and existence
 * flag that come back, first with the drive on the host's root, then across several calls to one
 * resolver while directories vanish.
 */
#include "platform/host_path_resolver.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

// One drive, R:, on the directory the test gives.
class OneDrive final : public DriveMappings {
 public:
  explicit OneDrive(std::string directory) : directory_(std::move(directory)) {}
  std::optional<Mount> drive(char letter) const override {
    if (letter != 'R') return std::nullopt;
    return Mount{directory_, "R:"};
  }
  std::optional<Mount> volume(std::string_view, std::string_view) const override {
    return std::nullopt;
  }

 private:
  std::string directory_;
};

TEST(HostPathResolver, ADriveOnTheHostRootReachesEveryHostPath) {
  testing::TempDir tmp;
  tmp.write("Pmail/John/Nb.Pm#", "x");
  // With the host root as the drive, the scratch directory's own path becomes part of the DOS
  // path, so both kinds of slash occur in it.
  std::string dosPath = "R:" + tmp.path() + "/PMAIL\\JOHN\\NB.PM#";
  for (std::string root : {"", "/"}) {  // DOS_DRIVE_R=/ arrives as ""
    OneDrive drive(root);
    HostPathResolver resolver({&drive});
    HostLocation location;
    ASSERT_EQ(resolver.resolve(dosPath, location), dos::kSuccess) << "root '" << root << "'";
    EXPECT_TRUE(location.exists);
    EXPECT_EQ(location.path, tmp / "Pmail/John/Nb.Pm#");
    EXPECT_EQ(location.directory, tmp / "Pmail/John");
  }
}

// The directories on the way are looked up once per run; a directory that
// goes away meanwhile leaves the paths below it missing.
TEST(HostPathResolver, RemembersTheDirectoriesOnTheWayUntilTheyGo) {
  testing::TempDir tmp;
  tmp.write("Nb/Staff/News/nb.id", "x");
  OneDrive drive(tmp.path());
  HostPathResolver resolver({&drive});
  HostLocation location;
  ASSERT_EQ(resolver.resolve("R:\\NB\\STAFF\\NEWS\\NB.ID", location), dos::kSuccess);
  EXPECT_EQ(location.path, tmp / "Nb/Staff/News/nb.id");
  // A missing last name is still a success: `exists` is false, and the path joins the directories'
  // host spelling to the name as given.
  ASSERT_EQ(resolver.resolve("R:\\NB\\STAFF\\NEWS\\MISSING.CNB", location), dos::kSuccess);
  EXPECT_FALSE(location.exists);
  EXPECT_EQ(location.path, tmp / "Nb/Staff/News/MISSING.CNB");

  // The calls above have already been through Nb/Staff/News, so a remembered directory must not be
  // taken as still there.
  std::filesystem::remove_all(tmp / "Nb/Staff");
  EXPECT_EQ(resolver.resolve("R:\\NB\\STAFF\\NEWS\\NB.ID", location), dos::kPathNotFound);
  // NEWS is the last name here, yet its parent is gone too, which makes this kPathNotFound and not
  // a success with `exists` false.
  EXPECT_EQ(resolver.resolve("R:\\NB\\STAFF\\NEWS", location), dos::kPathNotFound);
}

}  // namespace
}  // namespace tessaryn::platform
