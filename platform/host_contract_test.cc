// What DosFileSystem expects of the primitives beneath it, one table of
// cases held against the memory host of the tests and the host of the build
// (LinuxHost on Linux, WindowsHost under Wine).

#include "platform/testing/host_contract.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/host_file_system.h"
#include "platform/testing/memory_host.h"
#include "platform/testing/sharing_cases.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::testing {
namespace {

namespace fs = std::filesystem;
using platform::FileAccess;
using platform::FileSharing;
using platform::HostCreation;
using platform::HostDirectory;
using platform::HostEntry;
using platform::HostFile;
using platform::HostKind;
using platform::HostOpen;

// Puts the memory host behind the interface the cases use. Their names are relative to /scratch,
// which the constructor makes, so that it can be opened before a case has added anything.
class MemoryUnderTest final : public HostUnderTest {
 public:
  MemoryUnderTest() { memory_.addDirectory("/scratch"); }
  platform::Host& host() override { return memory_; }
  std::string scratch() const override { return "/scratch"; }
  void file(std::string_view relative, std::string_view contents) override {
    memory_.addFile(at(relative), contents);
  }
  void directory(std::string_view relative) override { memory_.addDirectory(at(relative)); }
  // The answer is true for any link, so the link cases are not skipped on this host.
  bool link(std::string_view relative, const std::string& target) override {
    memory_.addLink(at(relative), target);
    return true;
  }
  void readOnly(std::string_view relative) override { memory_.setReadOnly(at(relative)); }
  // Where the memory host has no contents to give, this reads as an empty string, just as
  // BuildUnderTest does for a missing file. A case that must tell missing from empty has to use
  // examine().
  std::string contents(std::string_view relative) override {
    return memory_.contents(at(relative)).value_or("");
  }

 private:
  std::string at(std::string_view relative) const { return "/scratch/" + std::string(relative); }
  MemoryHost memory_;
};

// fs::path reads a plain std::string in the platform's narrow encoding, which on Windows need not
// be UTF-8. The std::u8string states the encoding, so a name outside ASCII means the same file on
// both platforms.
fs::path utf8Path(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// Runs the cases on real files in a temporary directory. The files are set up through
// std::filesystem and TempDir, not through the host under test, so the setup does not depend on
// the primitives it is there to check.
class BuildUnderTest final : public HostUnderTest {
 public:
  platform::Host& host() override { return *host_; }
  std::string scratch() const override { return tmp_.path(); }
  void file(std::string_view relative, std::string_view contents) override {
    // The parent directories come first: "Real/data.txt" is cut at 4, which makes "Real". A name
    // without a slash lies in the scratch directory itself and needs none.
    const std::size_t cut = relative.rfind('/');
    if (cut != std::string_view::npos) directory(relative.substr(0, cut));
    tmp_.write(relative, contents);
  }
  void directory(std::string_view relative) override {
    fs::create_directories(utf8Path(tmp_ / relative));
  }
  bool link(std::string_view relative, const std::string& target) override {
    std::error_code error;
    // Windows keeps links to directories and links to files apart, so the target's kind decides. A
    // target that does not exist is no directory, and a dangling link is therefore made as a file
    // link.
    if (fs::is_directory(utf8Path(target)))
      fs::create_directory_symlink(utf8Path(target), utf8Path(tmp_ / relative), error);
    else
      fs::create_symlink(utf8Path(target), utf8Path(tmp_ / relative), error);
    // A failure is returned, not thrown: on Windows making a link can need a privilege the user
    // lacks, and the case is then skipped.
    return !error;
  }
  void readOnly(std::string_view relative) override {
    // Removes the three write bits and leaves the other permissions as they are.
    fs::permissions(utf8Path(tmp_ / relative),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  std::string contents(std::string_view relative) override {
    return tmp_.exists(relative) ? tmp_.read(relative) : std::string();
  }

 private:
  TempDir tmp_;
  // Declared after tmp_ and so destroyed before it: the host is gone by the time the temporary
  // directory goes.
  std::unique_ptr<platform::Host> host_ = platform::hostPrimitives();
};

}  // namespace

std::unique_ptr<HostUnderTest> memoryHostUnderTest() { return std::make_unique<MemoryUnderTest>(); }
std::unique_ptr<HostUnderTest> buildHostUnderTest() { return std::make_unique<BuildUnderTest>(); }

namespace {

// The ASSERT macros of GoogleTest return from a void function, so a helper with a result has to
// use EXPECT. After a failed open the caller gets whatever the host left in the pointer, null if
// it was not set.
std::unique_ptr<HostDirectory> opened(platform::Host& host, const std::string& path) {
  std::unique_ptr<HostDirectory> directory;
  EXPECT_EQ(host.openDirectory(path, directory), dos::kSuccess) << path;
  return directory;
}

// The defaults describe the least demanding open, of an existing file that others may share
// freely. Fields not set here, such as noFollow, keep the defaults of HostOpen.
HostOpen how(FileAccess access, FileSharing sharing = FileSharing::DenyNone,
             HostCreation creation = HostCreation::Existing) {
  HostOpen open;
  open.access = access;
  open.sharing = sharing;
  open.creation = creation;
  return open;
}

// Makes a single read of at most 64 bytes from the current position and cuts the string to the
// count that came back. That is enough for the short texts here; longer contents would come back
// cut off.
std::string readAll(HostFile& file) {
  std::string text(64, '\0');
  std::size_t count = 0;
  EXPECT_EQ(file.read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), count),
            dos::kSuccess);
  text.resize(count);
  return text;
}

TEST_P(HostContract, EachPrimitiveSucceedsOrGivesItsDosError) {
  under->file("THERE.TXT", "there");
  under->file("Other.txt", "other");
  under->directory("Dir/Sub");
  std::unique_ptr<HostDirectory> here = opened(host, under->scratch());
  std::unique_ptr<HostDirectory> dir = opened(host, under->scratch() + host.separator() + "Dir");
  ASSERT_TRUE(here && dir);
  std::unique_ptr<HostDirectory> directory;
  std::unique_ptr<HostFile> file;
  HostEntry entry;
  // The calls run while the table is being filled, in the order listed, and the loop below merely
  // compares. The cases share one directory, so they rely on a refused call changing nothing: had
  // "Sub" or "THERE.TXT" gone, a later case could fail for that reason.
  struct Case {
    const char* what;
    dos::DosError result, expected;
  } cases[] = {
      {"open a missing directory", here->openDirectory("Missing", directory), dos::kPathNotFound},
      {"open a file as a directory", here->openDirectory("THERE.TXT", directory),
       dos::kPathNotFound},
      {"examine a missing name", here->examine("MISSING", entry), dos::kFileNotFound},
      {"open a missing file", here->openFile("MISSING", how(FileAccess::Read), file),
       dos::kFileNotFound},
      {"open a directory as a file", here->openFile("Dir", how(FileAccess::Read), file),
       dos::kAccessDenied},
      {"create an existing file",
       here->openFile("THERE.TXT",
                      how(FileAccess::ReadWrite, FileSharing::DenyNone, HostCreation::New), file),
       dos::kFileExists},
      {"remove a missing name", here->remove("MISSING"), dos::kFileNotFound},
      {"remove a directory", dir->remove("Sub"), dos::kAccessDenied},
      {"rename onto an existing name", here->rename("THERE.TXT", *here, "Other.txt"),
       dos::kAccessDenied},
      {"rename a missing name", here->rename("MISSING", *here, "NEW"), dos::kFileNotFound},
      {"make an existing directory", here->makeDirectory("Dir"), dos::kAccessDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

// Follows one file through its life. A step needs the one before it, so a failed call ends the
// test at once.
TEST_P(HostContract, AFileIsMadeWrittenReadRenamedAndRemovedInItsDirectory) {
  std::unique_ptr<HostDirectory> here = opened(host, under->scratch());
  ASSERT_TRUE(here);
  ASSERT_EQ(here->makeDirectory("Box"), dos::kSuccess);
  std::unique_ptr<HostDirectory> box;
  ASSERT_EQ(here->openDirectory("Box", box), dos::kSuccess);
  std::unique_ptr<HostFile> file;
  ASSERT_EQ(
      box->openFile("new.cnm", how(FileAccess::ReadWrite, FileSharing::DenyAll, HostCreation::New),
                    file),
      dos::kSuccess);
  const std::string text = "hello";
  std::size_t written = 0;
  ASSERT_EQ(file->write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                        written),
            dos::kSuccess);
  EXPECT_EQ(written, text.size());
  platform::FileVersion before, after;
  // Taken after the write, so that the later truncation is a change the version has to show.
  ASSERT_EQ(file->version(before), dos::kSuccess);
  std::int64_t position = -1;
  // The write left the position at 5, the end of "hello". Going back to 1 makes the read below
  // give the last four letters.
  ASSERT_EQ(file->seek(1, platform::SeekOrigin::Start, position), dos::kSuccess);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(readAll(*file), "ello");
  ASSERT_EQ(file->sync(), dos::kSuccess);
  // Opened with DenyAll, the file shuts out other opens until it is closed, and it is opened again
  // below.
  ASSERT_EQ(file->close(), dos::kSuccess);

  std::vector<std::string> names;
  ASSERT_EQ(box->names(names), dos::kSuccess);
  EXPECT_EQ(names, std::vector<std::string>{"new.cnm"});
  HostEntry entry;
  ASSERT_EQ(box->examine("new.cnm", entry), dos::kSuccess);
  EXPECT_EQ(entry.kind, HostKind::File);
  EXPECT_EQ(entry.size, 5u);
  EXPECT_FALSE(entry.link);
  // `before` came from the open file and `entry` from its name in the directory; both ways must
  // give the same identity.
  EXPECT_EQ(entry.identity.file, before.file);

  // Renamed into the parent: the same file under its new name.
  ASSERT_EQ(box->rename("new.cnm", *here, "Moved.CNM"), dos::kSuccess);
  ASSERT_EQ(here->examine("Moved.CNM", entry), dos::kSuccess);
  EXPECT_EQ(entry.identity.file, before.file);
  EXPECT_EQ(under->contents("Moved.CNM"), "hello");
  ASSERT_EQ(here->openFile("Moved.CNM", how(FileAccess::ReadWrite), file), dos::kSuccess);
  // Truncated straight after opening, with nothing read or sought, the file goes from five bytes
  // to none.
  ASSERT_EQ(file->truncate(), dos::kSuccess);
  ASSERT_EQ(file->version(after), dos::kSuccess);
  EXPECT_NE(after, before);
  ASSERT_EQ(file->close(), dos::kSuccess);
  EXPECT_EQ(under->contents("Moved.CNM"), "");
  ASSERT_EQ(here->remove("Moved.CNM"), dos::kSuccess);
  EXPECT_EQ(here->examine("Moved.CNM", entry), dos::kFileNotFound);
}

// Directories are compared by identity, not by path: "..", "." and the first opening are three
// separate objects that must count as one directory.
TEST_P(HostContract, ADirectoryKnowsItsIdentityItsParentAndItsFinalPath) {
  under->directory("Top/Below");
  std::unique_ptr<HostDirectory> top = opened(host, under->scratch() + host.separator() + "Top");
  ASSERT_TRUE(top);
  std::unique_ptr<HostDirectory> below, up, again;
  ASSERT_EQ(top->openDirectory("Below", below), dos::kSuccess);
  ASSERT_EQ(below->openDirectory("..", up), dos::kSuccess);
  ASSERT_EQ(top->openDirectory(".", again), dos::kSuccess);
  platform::FileIdentity topIdentity, upIdentity, againIdentity, belowIdentity;
  ASSERT_EQ(top->identity(topIdentity), dos::kSuccess);
  ASSERT_EQ(up->identity(upIdentity), dos::kSuccess);
  ASSERT_EQ(again->identity(againIdentity), dos::kSuccess);
  ASSERT_EQ(below->identity(belowIdentity), dos::kSuccess);
  EXPECT_EQ(upIdentity, topIdentity);
  EXPECT_EQ(againIdentity, topIdentity);
  // Guards the two comparisons above, which a host that gave one identity to every directory would
  // pass.
  EXPECT_NE(belowIdentity, topIdentity);
  HostEntry entry;
  ASSERT_EQ(top->examine("Below", entry), dos::kSuccess);
  EXPECT_EQ(entry.kind, HostKind::Directory);
  EXPECT_EQ(entry.identity, belowIdentity);
  std::string final;
  ASSERT_EQ(below->finalPath(final), dos::kSuccess);
  // Compares the end alone, since the way to the scratch directory may itself hold links that the
  // final path resolves.
  EXPECT_TRUE(final.ends_with(std::string("Top") + host.separator() + "Below")) << final;
}

TEST_P(HostContract, ALinkIsExaminedAsWhatItLeadsToAndRemovedItself) {
  under->directory("Real");
  under->file("Real/data.txt", "data");
  const std::string real = under->scratch() + host.separator() + "Real";
  // A link to a directory, one to nothing and one to a file. The first refusal ends the condition
  // and skips the test.
  if (!under->link("ToReal", real) || !under->link("Nowhere", real + host.separator() + "gone") ||
      !under->link("ToData", real + host.separator() + "data.txt"))
    GTEST_SKIP() << "no links on this host";
  std::unique_ptr<HostDirectory> here = opened(host, under->scratch());
  HostEntry entry;
  ASSERT_EQ(here->examine("ToReal", entry), dos::kSuccess);
  EXPECT_TRUE(entry.link);
  EXPECT_EQ(entry.kind, HostKind::Directory);
  // A dangling link is still an entry: examine() succeeds and marks it broken, where a missing
  // name would give kFileNotFound.
  ASSERT_EQ(here->examine("Nowhere", entry), dos::kSuccess);
  EXPECT_TRUE(entry.link && entry.broken);
  std::unique_ptr<HostFile> file;
  HostOpen noFollow = how(FileAccess::ReadWrite);
  noFollow.noFollow = true;
  // noFollow refuses a link as the last name, although the file behind it exists and is opened by
  // another way below.
  EXPECT_EQ(here->openFile("ToData", noFollow, file), dos::kAccessDenied);
  std::unique_ptr<HostDirectory> through;
  ASSERT_EQ(here->openDirectory("ToReal", through), dos::kSuccess);
  ASSERT_EQ(through->openFile("data.txt", how(FileAccess::Read), file), dos::kSuccess);
  EXPECT_EQ(readAll(*file), "data");
  // remove() refuses a directory with kAccessDenied, and this link leads to one. Success here
  // shows that the link is judged as itself, and the data below shows that what it led to was left
  // alone.
  ASSERT_EQ(here->remove("ToReal"), dos::kSuccess);
  EXPECT_EQ(under->contents("Real/data.txt"), "data");
}

TEST_P(HostContract, SharingModesHoldBetweenTwoOpens) {
  under->file("SHARED.TXT", "shared");
  std::unique_ptr<HostDirectory> here = opened(host, under->scratch());
  for (const SharingCase& c : kSharingCases) {
    SCOPED_TRACE("held " + std::to_string(static_cast<int>(c.heldAccess)) + "/" +
                 std::to_string(static_cast<int>(c.heldSharing)) + ", then " +
                 std::to_string(static_cast<int>(c.access)) + "/" +
                 std::to_string(static_cast<int>(c.sharing)));
    // Declared inside the loop, so that both go at the end of a case and no open is carried over
    // into the next one.
    std::unique_ptr<HostFile> held, second;
    ASSERT_EQ(here->openFile("SHARED.TXT", how(c.heldAccess, c.heldSharing), held), dos::kSuccess);
    // Tried while `held` is still open, as a sharing mode matters between opens that overlap. The
    // expected result may be success or a refusal.
    EXPECT_EQ(here->openFile("SHARED.TXT", how(c.access, c.sharing), second), c.result);
  }
}

// The save lock's steps: a directory made, renamed (never over another that
// holds anything) and removed only once it is empty.
TEST_P(HostContract, ADirectoryIsRenamedNeverOverAnotherAndRemovedOnlyEmpty) {
  std::unique_ptr<HostDirectory> here = opened(host, under->scratch());
  ASSERT_TRUE(here);
  ASSERT_EQ(here->makeDirectory("Made"), dos::kSuccess);
  ASSERT_EQ(here->makeDirectory("Held"), dos::kSuccess);
  std::unique_ptr<HostDirectory> held;
  ASSERT_EQ(here->openDirectory("Held", held), dos::kSuccess);
  std::unique_ptr<HostFile> file;
  // POSIX lets a directory be renamed onto an empty one, so "Held" needs a file in it before the
  // rename below can be expected to fail.
  ASSERT_EQ(
      held->openFile("HOLDER", how(FileAccess::ReadWrite, FileSharing::DenyNone, HostCreation::New),
                     file),
      dos::kSuccess);
  ASSERT_EQ(file->close(), dos::kSuccess);
  file.reset();
  held.reset();  // a directory held open is not removed on Windows
  // Any error will do here, as the hosts may refuse this in different ways.
  EXPECT_NE(here->rename("Made", *here, "Held"), dos::kSuccess);
  EXPECT_EQ(here->removeDirectory("Held"), dos::kAccessDenied);
  // Also shows that the refused rename left "Made" in place under its old name.
  EXPECT_EQ(here->rename("Made", *here, "Renamed"), dos::kSuccess);
  EXPECT_EQ(here->removeDirectory("Renamed"), dos::kSuccess);
  // The first removal must have taken effect. Removing a missing directory gives kFileNotFound,
  // unlike opening one, which gives kPathNotFound.
  EXPECT_EQ(here->removeDirectory("Renamed"), dos::kFileNotFound);
}

// The machine's own lock of a directory, where a host has one: a second
// hold (as another process of the machine would take it) waits for the
// first and gives up with kLockViolation; once the first goes it is taken.
TEST_P(HostContract, AMachineHoldOfADirectoryKeepsASecondOutUntilItGoes) {
  std::unique_ptr<HostDirectory> here = opened(host, under->scratch());
  ASSERT_TRUE(here);
  std::unique_ptr<platform::HostDirectoryHold> first, second;
  // A wait of zero asks for the hold at once. Success alone does not say that a lock exists: the
  // pointer does, and stays null on a host without one.
  ASSERT_EQ(here->holdAgainstThisMachine(std::chrono::milliseconds{0}, first), dos::kSuccess);
  if (!first) return;  // the host has no such lock: the lock file alone excludes
  // The directory is opened a second time so that the two holds come from separate objects, as
  // they would in two processes.
  std::unique_ptr<HostDirectory> again = opened(host, under->scratch());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->holdAgainstThisMachine(std::chrono::milliseconds{50}, second),
            dos::kLockViolation);
  EXPECT_FALSE(second);
  // Destroying the hold is what releases it, so the next attempt needs no wait.
  first.reset();
  EXPECT_EQ(again->holdAgainstThisMachine(std::chrono::milliseconds{0}, second), dos::kSuccess);
  EXPECT_TRUE(second);
}

// Runs the cases above once for each entry of kHosts, with hostName supplying the part of the
// test's name that tells the hosts apart.
INSTANTIATE_TEST_SUITE_P(Hosts, HostContract, ::testing::ValuesIn(kHosts), hostName);

}  // namespace
}  // namespace tessaryn::testing
