/*
 * Starts small shell scripts through the launcher and checks what they leave in the answer buffer.
 * The fixture writes scripts into a scratch directory, and a stub file system hands their host
 * paths straight through. The order is the same throughout: create a buffer, run the child with
 * it, and read the contents once run has returned, since run waits for the child. A script finds
 * the buffer's descriptor among its own arguments and writes to it through /dev/fd.
 */
#include "platform/linux/linux_process_launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_charset.h"
#include "platform/testing/fake_country.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

// Program paths are host paths here; only hostPath is ever asked.
class HostPathsOnly final : public FileSystem {
 public:
  std::optional<std::string> hostPath(std::string_view path) override {
    if (path.starts_with("UNMAPPED:")) return std::nullopt;
    return std::string(path);
  }
  dos::DosError open(std::string_view, FileAccess, FileSharing, FileHandle&) override {
    return dos::kAccessDenied;
  }
  dos::DosError create(std::string_view, FileSharing, FileHandle&, std::string_view) override {
    return dos::kAccessDenied;
  }
  dos::DosError read(FileHandle, std::span<std::uint8_t>, std::size_t&) override {
    return dos::kInvalidHandle;
  }
  dos::DosError write(FileHandle, std::span<const std::uint8_t>, std::size_t&) override {
    return dos::kInvalidHandle;
  }
  dos::DosError seek(FileHandle, std::int64_t, SeekOrigin, std::int64_t&) override {
    return dos::kInvalidHandle;
  }
  dos::DosError commit(FileHandle) override { return dos::kInvalidHandle; }
  dos::DosError close(FileHandle) override { return dos::kInvalidHandle; }
  dos::DosError erase(std::string_view) override { return dos::kAccessDenied; }
  dos::DosError rename(std::string_view, std::string_view) override { return dos::kAccessDenied; }
  std::unique_ptr<DirectorySearch> findFirst(std::string_view, std::uint8_t,
                                             dos::DosError& error) override {
    error = dos::kNoMoreFiles;
    return nullptr;
  }
  dos::DosError trueName(std::string_view, std::string&) override { return dos::kPathNotFound; }
  dos::DosError identify(std::string_view, FileIdentity&) override { return dos::kPathNotFound; }
  dos::DosError holdDirectory(std::string_view, HoldFor, std::unique_ptr<HeldDirectory>&) override {
    return dos::kPathNotFound;
  }
};

class LinuxProcessLauncherTest : public ::testing::Test {
 protected:
  // A script in the scratch directory, with the given mode.
  std::string script(const std::string& name, const std::string& text, mode_t mode = 0755) {
    dir.write(name, text);
    chmod((dir / name).c_str(), mode);
    return dir / name;
  }
  // Runs the program with the tail; the buffer's text up to its first NUL.
  std::string answerOf(const std::string& program, const std::string& tail) {
    dos::DosError error = dos::kGeneralFailure;
    auto buffer = launcher.createAnswerBuffer(255, error);
    EXPECT_EQ(error, dos::kSuccess);
    // run gives kSuccess whatever status the child exits with, so a script that fails midway shows
    // only in the buffer's text.
    EXPECT_EQ(launcher.run(program, tail, *buffer), dos::kSuccess);
    std::string contents = buffer->contents();
    // Holds because the scripts open the buffer with 1<>, which does not truncate. A plain > would
    // cut the memory file to what was written, 5 bytes for JOHN and its NUL, and contents() stops
    // at the end of the file.
    EXPECT_EQ(contents.size(), 255u);
    return contents.substr(0, contents.find('\0'));
  }

  testing::TempDir dir;
  HostPathsOnly files;
  // Keeps a reference to files, so files must be declared first. Without a HostNames argument,
  // text passes through as plain bytes.
  LinuxProcessLauncher launcher{files};
};

// The answer buffer's descriptor is the second-to-last argument.
constexpr const char* kAnswerLine = "eval fd=\\${$(($# - 1))}\n";

TEST_F(LinuxProcessLauncherTest, ChildWritesItsAnswerIntoTheBuffer) {
  auto program = script(
      "user.sh", std::string("#!/bin/sh\n") + kAnswerLine + "printf 'JOHN\\0' 1<>/dev/fd/$fd\n");
  EXPECT_EQ(answerOf(program, "-u 3 255"), "JOHN");
}

TEST_F(LinuxProcessLauncherTest, TailIsSplitIntoQuestionNameAndBufferAndNeverInterpreted) {
  // Every argument is written back between brackets.
  auto program = script("args.sh", std::string("#!/bin/sh\n") + kAnswerLine +
                                       "out=\"$#\"; for a in \"$@\"; do out=\"$out[$a]\"; done\n"
                                       "printf '%s\\0' \"$out\" 1<>/dev/fd/$fd\n");
  // The first word and the last two stand alone and everything between is one argument, its inner
  // tab and spaces kept. So $# is 4 and kAnswerLine takes ${3}, which is 3.
  EXPECT_EQ(answerOf(program, "-n  JOHN;touch\tpwned $(id) `id` 3 255"),
            "4[-n][JOHN;touch\tpwned $(id) `id`][3][255]");
  EXPECT_EQ(answerOf(program, "-n JOHN SMITH 3 255"), "4[-n][JOHN SMITH][3][255]");
  EXPECT_FALSE(dir.exists("pwned"));
}

// With a host character set the child gets its arguments in it, and its
// answer is read back in the code page.
TEST_F(LinuxProcessLauncherTest, ArgumentsAndAnswerCrossTheCharacterSetBoundary) {
  HostCharset utf8("UTF-8");
  testing::FakeCountry country;
  country.activeCodePage = 852;
  LinuxProcessLauncher converting(files, HostNames(utf8, country));
  auto program = script("echo.sh", std::string("#!/bin/sh\n") + kAnswerLine +
                                       "printf '%s/Výbor\\0' \"$1\" 1<>/dev/fd/$fd\n");
  dos::DosError error = dos::kGeneralFailure;
  auto buffer = converting.createAnswerBuffer(255, error);
  ASSERT_EQ(error, dos::kSuccess);
  EXPECT_EQ(converting.run(program, "ji\xFD\xA1 3 255", *buffer), dos::kSuccess);
  // No size check here, as conversion shortens the text: the answer's 13 UTF-8 bytes become 10 in
  // code page 852, leaving 252 of the 255.
  const std::string contents = buffer->contents();
  // The literal is split after \xEC because the b of "bor" is a hex digit and would be read as
  // part of the escape.
  EXPECT_EQ(contents.substr(0, contents.find('\0')),
            "ji\xFD\xA1/V\xEC"
            "bor");

  // Without one, bytes as they are.
  EXPECT_EQ(answerOf(program, "jiří 3 255"), "jiří/Výbor");
}

TEST_F(LinuxProcessLauncherTest, ChildSeesOnlyTheStandardDescriptorsAndTheBuffer) {
  // If this gets number 3, the buffer's dup2 replaces it in the child; above 3, the closefrom
  // action closes it.
  int leaked = open("/dev/null", O_RDONLY);  // deliberately not close-on-exec
  ASSERT_GE(leaked, 0);
  // Needs bash, which normally keeps the script it is reading open on descriptor 255; the loop
  // stops at 254 to leave that one out.
  auto program = script(
      "fds.sh", std::string("#!/bin/bash\n") + kAnswerLine +
                    "seen=''\n"
                    "for n in $(seq 0 254); do [ -e /proc/$$/fd/$n ] && seen=\"$seen$n \"; done\n"
                    "printf '%s\\0' \"$seen\" 1<>/dev/fd/$fd\n");
  std::string seen = answerOf(program, "-u 3 255");
  close(leaked);
  // 0 to 2 may be closed in a test runner; nothing above 3 may be there.
  EXPECT_NE(seen.find("3 "), std::string::npos) << seen;
  // Each number ends in a space, so "0 1 2 3 " is read at 0, 2, 4 and 6, and the loop ends when at
  // reaches 8, the size.
  for (std::size_t at = 0; at < seen.size();) {
    std::size_t end = seen.find(' ', at);
    EXPECT_LE(std::stoi(seen.substr(at, end - at)), 3) << seen;
    at = end + 1;
  }
}

// A missing directory gives ENOENT just as a missing file does, hence kFileNotFound and not
// kPathNotFound. The UNMAPPED path fails in hostPath, before any spawn. The last script is
// executable but has no #! line, so the start fails with ENOEXEC; posix_spawn does not hand it to
// a shell.
TEST_F(LinuxProcessLauncherTest, FailedStartsGiveDosErrors) {
  dir.makeDir("folder");
  struct Case {
    const char* name;
    std::string program;
    dos::DosError expected;
  } cases[] = {
      {"missing", dir / "none.sh", dos::kFileNotFound},
      {"missing directory", dir / "none/q.sh", dos::kFileNotFound},
      {"not resolvable", "UNMAPPED:\\Q.EXE", dos::kFileNotFound},
      {"no execute permission", script("plain.sh", "#!/bin/sh\nexit 0\n", 0644),
       dos::kAccessDenied},
      {"a directory", dir / "folder", dos::kAccessDenied},
      {"not an executable", script("text.sh", "just some words\n"), dos::kBadFormat},
  };
  for (const Case& c : cases) {
    dos::DosError error = dos::kGeneralFailure;
    auto buffer = launcher.createAnswerBuffer(255, error);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(launcher.run(c.program, "-u 3 255", *buffer), c.expected) << c.name;
    // No child ran, so the new buffer still holds the zero bytes ftruncate gave it.
    EXPECT_EQ(buffer->contents(), std::string(255, '\0')) << c.name;
  }
}

}  // namespace
}  // namespace tessaryn::platform
