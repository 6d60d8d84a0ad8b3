/*
 * Checks against the real process environment, and real files in a temporary directory, which
 * program path LinuxSystem derives from argv[0] and PATH, what it reports as parameters and
 * variables, and how EnvironmentDrives turns a DOS_DRIVE_Q value into a mount. Each variable is
 * held by a ScopedVariable while the object under test is asked. The environment and the current
 * directory belong to the whole process, so these tests cannot share it with threads that use
 * either.
 */
#include "platform/linux/linux_system.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/environment_drives.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

using testing::TempDir;

// An environment variable for one test, restored afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may not survive the setenv or unsetenv
    // below. A variable that was unset leaves old_ empty, and the destructor then removes the name
    // instead of setting it to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string programPathFor(std::string argv0) {
  char* argv[] = {argv0.data(), nullptr};
  return LinuxSystem(1, argv).programPath();
}

TEST(LinuxSystem, FindsTheProgramUnderTheNameItWasStartedWith) {
  TempDir tmp;
  tmp.write("bin/tessaryn", "#!/bin/sh\n");
  ::chmod((tmp / "bin/tessaryn").c_str(), 0755);
  tmp.write("notexec/skelmor", "");
  tmp.makeDir("links");
  std::filesystem::create_symlink(tmp / "bin/tessaryn", tmp / "links/skelmor");
  // Relative names and PATH entries are resolved against the current directory: with PATH
  // "/nowhere:bin" the name "tessaryn" is expected as bin/tessaryn under tmp.
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path());

  const std::filesystem::path ownDirectory =
      std::filesystem::read_symlink("/proc/self/exe").parent_path();

  struct Case {
    std::string path;
    std::string argv0;
    std::string programPath;
  };
  const Case cases[] = {
      // Along PATH, past a file that cannot be run; the link is not followed.
      {tmp / "notexec:" + tmp / "links", "skelmor", tmp / "links/skelmor"},
      {"/nowhere::" + tmp / "bin", "links/skelmor", tmp / "links/skelmor"},
      {"/nowhere::", "./bin/tessaryn", tmp / "bin/tessaryn"},
      // A name PATH does not lead to: the name beside the program's own file.
      {":/nowhere", "tessaryn", ownDirectory / "tessaryn"},
      {"/nowhere:bin", "tessaryn", tmp / "bin/tessaryn"},
      {"/nowhere", "/opt/pm/quelp", "/opt/pm/quelp"},
  };
  for (const Case& c : cases) {
    ScopedVariable path("PATH", c.path.c_str());
    EXPECT_EQ(programPathFor(c.argv0), c.programPath) << c.path << " " << c.argv0;
  }
  // Reached even after a mismatch, since the loop uses EXPECT and not ASSERT.
  std::filesystem::current_path(before);
}

TEST(LinuxSystem, KeepsParametersAndReadsTheEnvironment) {
  std::string program = "/opt/pm/tessaryn", option = "-x", blank = "a b";
  char* argv[] = {program.data(), option.data(), blank.data(), nullptr};
  LinuxSystem system(3, argv);
  EXPECT_EQ(system.parameters(), (std::vector<std::string>{"-x", "a b"}));
  EXPECT_EQ(system.dosVersion(), 0x0616);

  // Set after the system was constructed, so environment() has to read the live variable, not a
  // copy from construction.
  ScopedVariable set("TESSARYN_TEST_NB", "/srv/nb");
  ScopedVariable unset("TESSARYN_TEST_UNSET", nullptr);
  EXPECT_EQ(system.environment("TESSARYN_TEST_NB"), "/srv/nb");
  EXPECT_EQ(system.environment("TESSARYN_TEST_UNSET"), std::nullopt);
}

TEST(EnvironmentDrives, MapsDriveLettersFromDosDriveVariables) {
  std::string program = "tessaryn";
  char* argv[] = {program.data(), nullptr};
  LinuxSystem system(1, argv);
  EnvironmentDrives drives(system);
  struct Case {
    const char* value;  // DOS_DRIVE_Q
    std::optional<std::string> hostDirectory;
  };
  // Trailing slashes go, so "/" becomes an empty directory that still counts as mapped, while an
  // empty or unset variable maps nothing.
  const Case cases[] = {
      {"/srv/pmail", "/srv/pmail"}, {"/srv/pmail//", "/srv/pmail"}, {"/", ""},
      {"", std::nullopt},           {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedVariable drive("DOS_DRIVE_Q", c.value);
    std::optional<Mount> mount = drives.drive('Q');
    // Fatal, so that below a mount implies an expected directory to dereference.
    ASSERT_EQ(mount.has_value(), c.hostDirectory.has_value()) << (c.value ? c.value : "unset");
    if (mount) {
      EXPECT_EQ(mount->hostDirectory, *c.hostDirectory);
      EXPECT_EQ(mount->trueNamePrefix, "Q:");
    }
  }
  EXPECT_EQ(drives.volume("FS1", "SYS"), std::nullopt);
}

}  // namespace
}  // namespace tessaryn::platform
