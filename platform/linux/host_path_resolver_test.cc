/*
 * Checks path lookup against real directories in a temporary tree, with small DriveMappings
 * classes standing for the mounted drives. Each test writes files in mixed case, asks for them by
 * upper-case DOS paths and compares the host path that comes back. The resolver keeps only
 * pointers to its drives, so a drive is declared before the resolver that uses it. Several lookups
 * go through one resolver on purpose, since what it remembers from earlier paths is under test.
 */
#include "platform/linux/host_path_resolver.h"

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
  // With the drive on the host root, the text after "R:" is the host path itself, so the temporary
  // directory matches exactly and only the last three names differ in case. Both kinds of slash
  // occur in one path.
  std::string dosPath = "R:" + tmp.path() + "/PMAIL\\JOHN\\NB.PM#";
  for (std::string root : {"", "/"}) {  // DOS_DRIVE_R=/ arrives as ""
    OneDrive drive(root);
    HostPathResolver resolver({&drive});
    HostLocation location;
    ASSERT_EQ(resolver.resolve(dosPath, location), dos::kSuccess) << "root '" << root << "'";
    EXPECT_TRUE(location.exists);
    // Either spelling of the root must give the same path, so "/" may not leave a doubled slash at
    // the front.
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
  // A missing last name still counts as success, and the path ends in the name as given, behind
  // directories in their host spelling.
  ASSERT_EQ(resolver.resolve("R:\\NB\\STAFF\\NEWS\\MISSING.CNB", location), dos::kSuccess);
  EXPECT_FALSE(location.exists);
  EXPECT_EQ(location.path, tmp / "Nb/Staff/News/MISSING.CNB");

  // The resolver is not told of the removal, so it still remembers Staff and News when the next
  // lookups start.
  std::filesystem::remove_all(tmp / "Nb/Staff");
  EXPECT_EQ(resolver.resolve("R:\\NB\\STAFF\\NEWS\\NB.ID", location), dos::kPathNotFound);
  // NEWS is the last name here, yet the result is not a success with `exists` false, because its
  // parent is gone too.
  EXPECT_EQ(resolver.resolve("R:\\NB\\STAFF\\NEWS", location), dos::kPathNotFound);
}

// Paths in one directory after another (the messages of a noticeboard) go
// the way the last one went; a path elsewhere, or a drive mapped elsewhere
// meanwhile, finds its own.
TEST(HostPathResolver, TheLastPathsWayServesOnlyTheSameDirectoriesOnTheSameDrive) {
  testing::TempDir tmp;
  tmp.write("One/Nb/Staff/News/nb.id", "x");
  tmp.write("One/Nb/Staff/Sport/nb.id", "x");
  tmp.write("One/Nb/Staff/nb.id", "x");
  tmp.write("Two/nb/staff/news/nb.id", "x");
  struct Case {
    std::string driveDirectory;
    std::string dosPath;
    std::string hostPath;
  };
  // The order of the rows matters, as each starts from what the one before left: the same
  // directory again, a sibling, the parent, then the same DOS path with the drive moved to Two and
  // back. Two spells its directories in lower case, so a stale way would show in the path.
  const Case cases[] = {
      {"One", "R:\\NB\\STAFF\\NEWS\\NB.ID", "One/Nb/Staff/News/nb.id"},
      {"One", "R:\\NB\\STAFF\\NEWS\\NB.ID", "One/Nb/Staff/News/nb.id"},
      {"One", "R:\\NB\\STAFF\\SPORT\\NB.ID", "One/Nb/Staff/Sport/nb.id"},
      {"One", "R:\\NB\\STAFF\\NB.ID", "One/Nb/Staff/nb.id"},
      {"One", "R:\\NB\\STAFF\\NEWS\\NB.ID", "One/Nb/Staff/News/nb.id"},
      {"Two", "R:\\NB\\STAFF\\NEWS\\NB.ID", "Two/nb/staff/news/nb.id"},
      {"One", "R:\\NB\\STAFF\\NEWS\\NB.ID", "One/Nb/Staff/News/nb.id"},
  };
  std::string directory;
  class MovableDrive final : public DriveMappings {
   public:
    explicit MovableDrive(const std::string& directory) : directory_(directory) {}
    std::optional<Mount> drive(char) const override { return Mount{directory_, "R:"}; }
    std::optional<Mount> volume(std::string_view, std::string_view) const override {
      return std::nullopt;
    }

   private:
    // A reference, so that assigning `directory` in the loop moves the drive under a resolver
    // already in use.
    const std::string& directory_;
  } drive(directory);
  HostPathResolver resolver({&drive});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driveDirectory + " " + c.dosPath);
    directory = tmp / c.driveDirectory;
    HostLocation location;
    // Cuts the file name off: "One/Nb/Staff/News/nb.id" gives "One/Nb/Staff/News".
    const std::string hostDirectory = tmp / c.hostPath.substr(0, c.hostPath.rfind('/'));
    for (std::string given : {c.dosPath, c.dosPath + "."}) {  // "NB.ID." is "NB.ID"
      ASSERT_EQ(resolver.resolveDirectory(given, location), dos::kSuccess);
      // The name stays "NB.ID" although the disk has "nb.id", since resolveDirectory does not look
      // the last name up; resolve() below finds the real spelling.
      EXPECT_EQ(location.path, hostDirectory + "/NB.ID");
      EXPECT_EQ(location.directory, hostDirectory);
      EXPECT_EQ(location.name, "NB.ID");
    }
    ASSERT_EQ(resolver.resolve(c.dosPath, location), dos::kSuccess);
    EXPECT_TRUE(location.exists);
    EXPECT_EQ(location.path, tmp / c.hostPath);
  }
}

}  // namespace
}  // namespace tessaryn::platform
