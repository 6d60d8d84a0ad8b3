// The sample site (examples/site) on a file server, through a workstation's
// mount of the share (testsupport/share.h): every mode gives what it gives
// on the local disk, names in any letter case included.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/share.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

using testing::ProgramResult;
using testing::ProgramRun;

// A run of `mode` on the site in `site` (drive C:, NB=C:\NB, user JOHN).
ProgramResult runOn(const std::string& site, const std::string& mode,
                    const std::vector<std::string>& arguments, const std::string& root = "C:\\NB") {
  ProgramRun run;
  run.program = testing::buildPath(mode);
  run.arguments = arguments;
  // The site directory stands in for drive C:, so `C:\NB` is its `nb` directory. `root` changes
  // only how NB is spelled, never which copy of the site is used.
  run.environment["DOS_DRIVE_C"] = site;
  run.environment["NB"] = root;
  run.environment["PMUSER"] = "john";
  run.environment["DOS_SPEAKER"] = "none";
  return testing::run(run);
}

// Read in binary so that comparisons are byte for byte; a file that cannot be opened gives an
// empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files below `directory`, by their paths within it.
std::set<std::string> filesBelow(const std::string& directory) {
  // A sorted set of relative paths makes two trees comparable wherever they lie and in whatever
  // order their directories are read.
  std::set<std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(directory))
    if (item.is_regular_file())
      files.insert(std::filesystem::relative(item.path(), directory).generic_string());
  return files;
}

// Holds two copies of the sample site, one on the local disk and one on the server, so that a run
// that changes its site leaves the other run's untouched.
class SampleSiteShareTest : public testing::ShareTest {
 protected:
  void SetUp() override {
    ShareTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before anything is copied to the share.
    if (IsSkipped() || HasFailure()) return;
    testing::copySampleSite(local.path());
    testing::copySampleSite(serverPath());
  }
  testing::TempDir local;
};

struct ModeCase {
  const char* name;
  const char* mode;
  std::vector<std::string> arguments;
  const char* root = "C:\\NB";
};

TEST_F(SampleSiteShareTest, EveryModeGivesTheLocalOutputAndExitCode) {
  // The order matters: the cases run one after another on the same two copies, so the last one
  // starts from the read status that `-y` left.
  const ModeCase cases[] = {
      {"information", "tessaryn", {"-l:2", "-v", "-m", "-i"}},
      {"new-mail count", "skelmor", {}},
      {"new-mail listing", "quelp", {"-z", "-e", "-!od"}},
      {"expiry", "vorlund", {"-oh", "-v", "-i", "-l:2"}},
      {"one noticeboard by another letter case", "tessaryn", {"-n:staff.NEWS", "-i"}},
      {"a root in another letter case", "tessaryn", {"-v", "-l:2"}, "c:\\nb\\STAFF"},
      {"marking read, then again", "tessaryn", {"-y", "-v"}},
      {"after marking", "tessaryn", {"-v", "-m"}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult onDisk = runOn(local.path(), c.mode, c.arguments, c.root);
    const ProgramResult onShare = runOn(stationPath(0), c.mode, c.arguments, c.root);
    EXPECT_EQ(onShare.standardOutput, onDisk.standardOutput);
    EXPECT_EQ(onShare.exitCode, onDisk.exitCode);
    EXPECT_EQ(onShare.standardError, "");
  }
  // What -y saved is the same file.
  EXPECT_EQ(contents(serverPath() + "/pmail/john/NB.PM#"), local.read("pmail/john/NB.PM#"));
}

TEST_F(SampleSiteShareTest, KillDeletesTheExpiredMessagesTheLocalRunDeletes) {
  const std::set<std::string> before = filesBelow(local / "nb");
  const std::vector<std::string> arguments = {"-k", "-v", "-l:2"};
  const ProgramResult onDisk = runOn(local.path(), "vorlund", arguments);
  const ProgramResult onShare = runOn(stationPath(0), "vorlund", arguments);
  // At least one file must have gone locally; otherwise two untouched trees would match and prove
  // nothing about deletion.
  ASSERT_LT(filesBelow(local / "nb").size(), before.size()) << "the site has expired messages";
  EXPECT_EQ(filesBelow(serverPath() + "/nb"), filesBelow(local / "nb"));
  EXPECT_EQ(onShare.standardOutput, onDisk.standardOutput);
  EXPECT_EQ(onShare.exitCode, onDisk.exitCode);
  EXPECT_EQ(onShare.standardError, onDisk.standardError);
}

}  // namespace
}  // namespace tessaryn
