// Where DOS paths lie on the Linux host (LinuxFileSystem::hostPath): drives
// on the host root, directories remembered on the way, paths in one
// directory after another.

#include "platform/linux/linux_file_system.h"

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

// Whether `path` names something that is there.
bool exists(FileSystem& files, std::string_view path) {
  FileIdentity identity;
  return files.identify(path, identity) == dos::kSuccess;
}

TEST(DosPathsOnLinux, ADriveOnTheHostRootReachesEveryHostPath) {
  testing::TempDir tmp;
  tmp.write("Pmail/John/Nb.Pm#", "x");
  std::string dosPath = "R:" + tmp.path() + "/PMAIL\\JOHN\\NB.PM#";
  for (std::string root : {"", "/"}) {  // DOS_DRIVE_R=/ arrives as ""
    OneDrive drive(root);
    LinuxFileSystem files({&drive}, tmp / "no-mounts");
    EXPECT_TRUE(exists(files, dosPath)) << "root '" << root << "'";
    EXPECT_EQ(files.hostPath(dosPath), tmp / "Pmail/John/Nb.Pm#");
  }
}

// The directories on the way are looked up once per run; a directory that
// goes away meanwhile leaves the paths below it missing.
TEST(DosPathsOnLinux, RemembersTheDirectoriesOnTheWayUntilTheyGo) {
  testing::TempDir tmp;
  tmp.write("Nb/Staff/News/nb.id", "x");
  OneDrive drive(tmp.path());
  LinuxFileSystem files({&drive}, tmp / "no-mounts");
  EXPECT_TRUE(exists(files, "R:\\NB\\STAFF\\NEWS\\NB.ID"));
  EXPECT_EQ(files.hostPath("R:\\NB\\STAFF\\NEWS\\NB.ID"), tmp / "Nb/Staff/News/nb.id");
  EXPECT_FALSE(exists(files, "R:\\NB\\STAFF\\NEWS\\MISSING.CNB"));
  EXPECT_EQ(files.hostPath("R:\\NB\\STAFF\\NEWS\\MISSING.CNB"), tmp / "Nb/Staff/News/MISSING.CNB");

  std::filesystem::remove_all(tmp / "Nb/Staff");
  FileIdentity identity;
  EXPECT_EQ(files.identify("R:\\NB\\STAFF\\NEWS\\NB.ID", identity), dos::kPathNotFound);
  EXPECT_EQ(files.identify("R:\\NB\\STAFF\\NEWS", identity), dos::kPathNotFound);
}

// Paths in one directory after another (the messages of a noticeboard) go
// the way the last one went; a path elsewhere, or a drive mapped elsewhere
// meanwhile, finds its own.
TEST(DosPathsOnLinux, PathsInOneDirectoryAfterAnotherFindEachItsOwnOnTheDriveAsMapped) {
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
    const std::string& directory_;
  } drive(directory);
  LinuxFileSystem files({&drive}, tmp / "no-mounts");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driveDirectory + " " + c.dosPath);
    directory = tmp / c.driveDirectory;
    for (const std::string& given : {c.dosPath, c.dosPath + "."}) {  // "NB.ID." is "NB.ID"
      EXPECT_TRUE(exists(files, given));
      EXPECT_EQ(files.hostPath(given), tmp / c.hostPath);
    }
  }
}

}  // namespace
}  // namespace tessaryn::platform
