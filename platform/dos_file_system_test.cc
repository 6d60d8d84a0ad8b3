// The DOS rules of DosFileSystem, over the memory host and over the host of
// the build: the same cases, so the rules the other tests run over are the
// program's own.

#include "platform/dos_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/open_file.h"
#include "platform/testing/host_contract.h"
#include "platform/testing/memory_file_system.h"

namespace tessaryn::testing {
namespace {

using platform::DirEntry;
using platform::FileAccess;
using platform::FileSharing;
using platform::HoldFor;
using platform::OpenFile;
using platform::attribute::kDirectory;

// Drive C: is the scratch directory.
class ScratchDrive final : public platform::DriveMappings {
 public:
  explicit ScratchDrive(std::string directory) : directory_(std::move(directory)) {}
  std::optional<platform::Mount> drive(char letter) const override {
    if (letter != 'C') return std::nullopt;
    return platform::Mount{directory_, "C:"};
  }
  std::optional<platform::Mount> volume(std::string_view, std::string_view) const override {
    return std::nullopt;
  }

 private:
  std::string directory_;
};

class DosRulesOver : public DosRules {
 protected:
  std::vector<std::string> names(std::string_view pattern, std::uint8_t attributes = kDirectory) {
    std::vector<std::string> found;
    dos::DosError error = dos::kSuccess;
    if (auto search = files.findFirst(pattern, attributes, error))
      for (DirEntry entry; search->next(entry);) found.push_back(entry.name);
    return found;
  }
  std::string read(std::string_view path) {
    OpenFile file;
    if (openFile(files, path, FileAccess::Read, FileSharing::DenyNone, file)) return "(none)";
    return readAll(file);
  }
  // The first bytes of an open file.
  static std::string readAll(OpenFile& file) {
    std::string text(256, '\0');
    std::size_t count = 0;
    static_cast<void>(
        file.read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), count));
    text.resize(count);
    return text;
  }
  std::string at(std::string_view relative) const {
    std::string path = under->scratch() + host.separator() + std::string(relative);
    std::replace(path.begin(), path.end(), '/', host.separator());
    return path;
  }

  ScratchDrive drive{under->scratch()};
  platform::DosFileSystem files{host, {&drive}};
};

TEST_P(DosRulesOver, ANameIsFoundWhateverItsLetterCase) {
  under->file("Box/Mixed.Cnm", "mixed");
  platform::FileHandle handle = -1;
  struct Case {
    const char* path;
    dos::DosError expected;
  } cases[] = {
      {"C:\\BOX\\MIXED.CNM", dos::kSuccess},        {"c:/box/mixed.cnm", dos::kSuccess},
      {"C:\\Box\\Mixed.Cnm.", dos::kSuccess},  // DOS drops a name's last dot
      {"C:\\BOX\\MISSING.CNM", dos::kFileNotFound}, {"C:\\NOBOX\\MIXED.CNM", dos::kPathNotFound},
      {"D:\\BOX\\MIXED.CNM", dos::kPathNotFound},  // no such drive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.open(c.path, FileAccess::Read, FileSharing::DenyNone, handle), c.expected)
        << c.path;
    if (c.expected == dos::kSuccess) {
      EXPECT_EQ(files.close(handle), dos::kSuccess);
    }
  }
  EXPECT_EQ(read("c:\\box\\mixed.cnm"), "mixed");
}

TEST_P(DosRulesOver, ANameIsTakenForMissingOnlyWhereTheKeptListingLacksIt) {
  under->file("Box/Mixed.Cnm", "mixed");
  // Nothing listed yet: the host is asked.
  EXPECT_FALSE(files.missingFromKeptListing("C:\\BOX\\GONE.INI"));
  EXPECT_EQ(read("C:\\BOX\\GONE.INI"), "(none)");  // lists the box to find its spelling
  EXPECT_TRUE(files.missingFromKeptListing("C:\\BOX\\GONE.INI"));
  EXPECT_TRUE(files.missingFromKeptListing("C:\\BOX\\OTHER.INI"));
  EXPECT_FALSE(files.missingFromKeptListing("C:\\BOX\\MIXED.CNM"));  // listed as Mixed.Cnm
  EXPECT_FALSE(files.missingFromKeptListing("C:\\NOBOX\\GONE.INI"));
  // A file this run puts in place is found again: the listing is read anew.
  platform::FileHandle handle = -1;
  ASSERT_EQ(files.create("C:\\BOX\\OTHER.INI", FileSharing::DenyNone, handle), dos::kSuccess);
  EXPECT_EQ(files.close(handle), dos::kSuccess);
  EXPECT_FALSE(files.missingFromKeptListing("C:\\BOX\\OTHER.INI"));
}

TEST_P(DosRulesOver, TheSearchListsDirectoriesByNameThenFilesAndFollowsPatternAndAttributes) {
  under->directory("Tree/Zeta");
  under->directory("Tree/Alpha");
  under->file("Tree/One.CNM", "1");
  under->file("Tree/Two.cnb", "2");
  under->file("Tree/NOEXT", "3");
  struct Case {
    const char* pattern;
    std::uint8_t attributes;
    std::vector<std::string> expected;  // the files sorted; they list by last write
  } cases[] = {
      {"C:\\TREE\\*.*", kDirectory, {"ALPHA", "ZETA", "NOEXT", "ONE.CNM", "TWO.CNB"}},
      {"C:\\TREE\\*.*", 0, {"NOEXT", "ONE.CNM", "TWO.CNB"}},
      {"c:\\tree\\*.cnm", 0, {"ONE.CNM"}},
      {"C:\\TREE\\*.", kDirectory, {"ALPHA", "ZETA", "NOEXT"}},
      {"C:\\TREE\\*.NONE", kDirectory, {}},
      {"C:\\NOTREE\\*.*", kDirectory, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found = names(c.pattern, c.attributes);
    auto files = std::find_if(found.begin(), found.end(),
                              [](const std::string& n) { return n != "ALPHA" && n != "ZETA"; });
    std::sort(files, found.end());
    EXPECT_EQ(found, c.expected) << c.pattern;
  }
  dos::DosError error = dos::kSuccess;
  EXPECT_EQ(files.findFirst("C:\\TREE\\*.NONE", 0, error), nullptr);
  EXPECT_EQ(error, dos::kNoMoreFiles);
  EXPECT_EQ(files.findFirst("C:\\NOTREE\\*.*", 0, error), nullptr);
  EXPECT_EQ(error, dos::kPathNotFound);
}

TEST_P(DosRulesOver, ALinkToADirectoryOnTheWalksPathIsLeftOutOfTheSearch) {
  under->directory("Walk/Down");
  under->directory("Elsewhere");
  if (!under->link("Walk/Down/Up", at("Walk")) || !under->link("Walk/Down/Across", at("Elsewhere")))
    GTEST_SKIP() << "no links on this host";
  EXPECT_EQ(names("C:\\WALK\\DOWN\\*.*"), std::vector<std::string>{"ACROSS"});
}

TEST_P(DosRulesOver, AHeldDirectoryIsInsideTheRootOnlyWhereItReallyLies) {
  under->file("Root/Board/Old.cnm", "old");
  under->file("Root/Board/Fresh.cnm", "fresh");
  under->directory("Root/Board/Sub");
  under->directory("Outside");
  const bool links = under->link("Root/Away", at("Outside"));
  std::unique_ptr<platform::HeldDirectory> root;
  ASSERT_EQ(files.holdDirectory("c:\\root", HoldFor::Judging, root), dos::kSuccess);
  struct Case {
    const char* path;
    bool inside;
  } cases[] = {{"C:\\ROOT\\BOARD", true},
               {"C:\\ROOT", true},
               {"C:\\OUTSIDE", false},
               {"C:\\ROOT\\AWAY", false}};
  for (const Case& c : cases) {
    if (!links && std::string_view(c.path).ends_with("AWAY")) continue;
    bool inside = !c.inside;
    std::unique_ptr<platform::HeldDirectory> held;
    ASSERT_EQ(files.holdDirectory(c.path, HoldFor::Judging, held), dos::kSuccess) << c.path;
    EXPECT_EQ(held->liesInside(*root, inside), dos::kSuccess) << c.path;
    EXPECT_EQ(inside, c.inside) << c.path;
  }
  std::unique_ptr<platform::HeldDirectory> held;
  EXPECT_EQ(files.holdDirectory("C:\\ROOT\\NONE", HoldFor::Judging, held), dos::kPathNotFound);
  ASSERT_EQ(files.holdDirectory("C:\\ROOT\\BOARD", HoldFor::Judging, held), dos::kSuccess);

  // What it lists, opens and erases is of the directory held, each by the
  // identity it was listed with.
  dos::DosError error = dos::kSuccess;
  std::vector<DirEntry> listed;
  if (auto search = held->findFirst("*.CNM", 0, error))
    for (DirEntry entry; search->next(entry);) listed.push_back(entry);
  ASSERT_EQ(listed.size(), 2u);
  const DirEntry& fresh = listed[0].name == "FRESH.CNM" ? listed[0] : listed[1];
  const DirEntry& old = listed[0].name == "OLD.CNM" ? listed[0] : listed[1];
  platform::FileHandle handle = -1;
  platform::FileIdentity opened;
  ASSERT_EQ(held->open("old.cnm", handle, opened), dos::kSuccess);
  EXPECT_EQ(files.close(handle), dos::kSuccess);
  EXPECT_EQ(opened, old.identity);
  EXPECT_EQ(held->erase("SUB", old.identity), dos::kAccessDenied);
  EXPECT_EQ(held->erase("..\\OLD.CNM", old.identity), dos::kPathNotFound);
  EXPECT_EQ(held->erase("FRESH.CNM", old.identity), dos::kFileNotFound);  // not the file judged
  EXPECT_EQ(held->erase("OLD.CNM", old.identity), dos::kSuccess);
  EXPECT_EQ(held->erase("OLD.CNM", old.identity), dos::kFileNotFound);
  EXPECT_EQ(names("C:\\ROOT\\BOARD\\*.CNM", 0), std::vector<std::string>{"FRESH.CNM"});
  EXPECT_NE(fresh.identity, old.identity);
}

// A file a held directory listed opens there by the name the host listed,
// with no lookup: gone since, it is not there, whatever else has come; a
// host name with a path in it opens nothing; an entry without one is looked
// up by its DOS name.
TEST_P(DosRulesOver, AListedFileOpensByTheNameItsDirectoryListed) {
  under->file("Box/Msg.cnm", "listed");
  under->file("Box/Other.cnm", "other");
  std::unique_ptr<platform::HeldDirectory> box;
  ASSERT_EQ(files.holdDirectory("c:\\box", HoldFor::Reading, box), dos::kSuccess);
  dos::DosError error = dos::kSuccess;
  std::unique_ptr<platform::DirectorySearch> search = box->findFirst("MSG.CNM", 0, error);
  DirEntry msg;
  ASSERT_TRUE(search && search->next(msg));
  EXPECT_EQ(msg.name, "MSG.CNM");
  auto opened = [&](const DirEntry& entry) {
    platform::FileHandle handle = -1;
    if (dos::DosError failed = box->openListed(entry, handle))
      return "(error " + std::to_string(failed) + ")";
    OpenFile file(files, handle);
    return readAll(file);
  };
  EXPECT_EQ(opened(msg), "listed");
  DirEntry byName;
  byName.name = "other.cnm";
  EXPECT_EQ(opened(byName), "other");
  DirEntry outside = msg;
  for (const char* name : {"../Box/Msg.cnm", "..", "Box/Msg.cnm"}) {
    outside.hostName = name;
    EXPECT_EQ(opened(outside), "(error " + std::to_string(dos::kPathNotFound) + ")") << name;
  }
  // Moved away, and another directory of its name made with a file of the
  // name listed: the listed file is still the one opened (a host that
  // renames no directory held open, Windows, leaves it where it is).
  std::string was = "C:\\BOX";
  if (files.rename("C:\\BOX", "C:\\WAS") == dos::kSuccess) {
    was = "C:\\WAS";
    under->file("Box/Msg.cnm", "another");
    EXPECT_EQ(opened(msg), "listed");
  }
  ASSERT_EQ(files.erase(was + "\\MSG.CNM"), dos::kSuccess);
  EXPECT_EQ(opened(msg), "(error " + std::to_string(dos::kFileNotFound) + ")");
}

TEST_P(DosRulesOver, EraseRenameAndCreateKeepDosRules) {
  under->file("Keep/ReadOnly.txt", "kept");
  under->readOnly("Keep/ReadOnly.txt");
  under->file("Keep/From.txt", "from");
  under->file("Keep/Taken.txt", "taken");
  under->directory("Keep/Dir");
  struct Case {
    const char* what;
    dos::DosError result, expected;
  } cases[] = {
      {"erase a read-only file", files.erase("C:\\KEEP\\READONLY.TXT"), dos::kAccessDenied},
      {"erase a directory", files.erase("C:\\KEEP\\DIR"), dos::kAccessDenied},
      {"erase a missing file", files.erase("C:\\KEEP\\MISSING.TXT"), dos::kFileNotFound},
      {"rename onto a name differing in case",
       files.rename("C:\\KEEP\\FROM.TXT", "c:\\keep\\taken.TXT"), dos::kAccessDenied},
      {"rename a missing file", files.rename("C:\\KEEP\\MISSING.TXT", "C:\\KEEP\\NEW.TXT"),
       dos::kFileNotFound},
      {"rename", files.rename("c:\\keep\\from.txt", "C:\\KEEP\\TO.TXT"), dos::kSuccess},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  EXPECT_EQ(read("C:\\KEEP\\TO.TXT"), "from");
  EXPECT_EQ(read("C:\\KEEP\\READONLY.TXT"), "kept");

  // A create empties what is there, in its own spelling.
  OpenFile file;
  ASSERT_EQ(createFile(files, "C:\\KEEP\\TAKEN.TXT", FileSharing::DenyAll, file), dos::kSuccess);
  ASSERT_EQ(file.close(), dos::kSuccess);
  EXPECT_EQ(under->contents("Keep/Taken.txt"), "");
  EXPECT_EQ(names("C:\\KEEP\\TAKEN.*", 0), std::vector<std::string>{"TAKEN.TXT"});
}

TEST_P(DosRulesOver, APrivateFileReplacesALinkAtItsNameAndNeverWritesThroughIt) {
  under->file("Status/Target.txt", "target");
  if (!under->link("Status/NB.###", at("Status/Target.txt")))
    GTEST_SKIP() << "no links on this host";
  OpenFile file;
  ASSERT_EQ(
      createFile(files, "C:\\STATUS\\NB.###", FileSharing::DenyAll, file, "C:\\STATUS\\NB.PM#"),
      dos::kSuccess);
  std::size_t written = 0;
  ASSERT_EQ(file.write(std::span(reinterpret_cast<const std::uint8_t*>("new"), 3), written),
            dos::kSuccess);
  ASSERT_EQ(file.close(), dos::kSuccess);
  EXPECT_EQ(under->contents("Status/Target.txt"), "target");
  EXPECT_EQ(under->contents("Status/NB.###"), "new");
  // A plain erase takes the link itself, never what it leads to.
  ASSERT_TRUE(under->link("Status/Other", at("Status/Target.txt")));
  EXPECT_EQ(files.erase("C:\\STATUS\\OTHER"), dos::kSuccess);
  EXPECT_EQ(under->contents("Status/Target.txt"), "target");
}

TEST_P(DosRulesOver, TrueNamesIdentitiesAndVersions) {
  under->file("Mail/Box/Msg.cnm", "one");
  std::string canonical;
  ASSERT_EQ(files.trueName("c:\\mail\\..\\Mail\\box\\msg.cnm", canonical), dos::kSuccess);
  EXPECT_EQ(canonical, "C:\\MAIL\\BOX\\MSG.CNM");

  platform::FileIdentity a, b;
  ASSERT_EQ(files.identify("C:\\MAIL\\BOX", a), dos::kSuccess);
  ASSERT_EQ(files.identify("c:/mail/box/", b), dos::kSuccess);
  EXPECT_EQ(a, b);
  EXPECT_EQ(files.identify("C:\\MAIL\\NONE", a), dos::kFileNotFound);

  platform::FileVersion before, after;
  ASSERT_EQ(files.fileVersion("C:\\MAIL\\BOX\\MSG.CNM", before), dos::kSuccess);
  OpenFile file;
  ASSERT_EQ(
      openFile(files, "C:\\MAIL\\BOX\\MSG.CNM", FileAccess::ReadWrite, FileSharing::DenyNone, file),
      dos::kSuccess);
  std::size_t written = 0;
  ASSERT_EQ(file.write(std::span(reinterpret_cast<const std::uint8_t*>("longer"), 6), written),
            dos::kSuccess);
  ASSERT_EQ(file.close(), dos::kSuccess);
  ASSERT_EQ(files.fileVersion("C:\\MAIL\\BOX\\MSG.CNM", after), dos::kSuccess);
  EXPECT_NE(after, before);
  EXPECT_EQ(files.fileVersion("C:\\MAIL\\BOX\\NONE", after), dos::kFileNotFound);
}

INSTANTIATE_TEST_SUITE_P(Hosts, DosRulesOver, ::testing::ValuesIn(kHosts), hostName);

// A network client's cache answers for a moment for a file that another
// workstation removed (or that a run killed in the middle of a request left
// the client unsure of): a create there makes the file anew, a plain one and
// the private one that takes another file's permissions alike.
TEST(DosFileSystemOnAShare, ACreateMakesAFileTheCacheShowsButTheServerHasNoMore) {
  MemoryFileSystem files;
  files.addFile("C:\\MAIL\\NB.PM#", "old");
  for (const char* permissionsFrom : {"", "C:\\MAIL\\NB.PM#"}) {
    SCOPED_TRACE(permissionsFrom);
    static_cast<void>(files.erase("C:\\MAIL\\NB.###"));
    files.host().addGhost("/drive/C/MAIL/NB.###");
    OpenFile file;
    ASSERT_EQ(createFile(files, "C:\\MAIL\\NB.###", FileSharing::DenyAll, file, permissionsFrom),
              dos::kSuccess);
    std::size_t written = 0;
    ASSERT_EQ(file.write(std::span(reinterpret_cast<const std::uint8_t*>("new"), 3), written),
              dos::kSuccess);
    ASSERT_EQ(file.close(), dos::kSuccess);
    EXPECT_EQ(files.contents("C:\\MAIL\\NB.###"), "new");
  }
}

// Another workstation makes a directory after this run listed the one it is
// in: a rename refused for it leaves the way open to look into it, as the
// lock's waiter looks at who holds it.
TEST(DosFileSystemOnAShare, ARenameRefusedForANameMadeElsewhereSinceTheListingShowsIt) {
  MemoryFileSystem files;
  files.addDirectory("C:\\BOX\\MINE");
  files.forgetListings();
  dos::DosError error = dos::kSuccess;
  auto search = files.findFirst("C:\\BOX\\*.*", kDirectory, error);
  ASSERT_TRUE(search);
  for (DirEntry entry; search->next(entry);) {
  }
  files.host().addFile("/drive/C/BOX/THEIRS/HOLDER", "theirs");
  EXPECT_EQ(files.rename("C:\\BOX\\MINE", "C:\\BOX\\THEIRS"), dos::kAccessDenied);
  platform::FileHandle handle = -1;
  ASSERT_EQ(files.open("C:\\BOX\\THEIRS\\HOLDER", FileAccess::Read, FileSharing::DenyNone, handle),
            dos::kSuccess);
  EXPECT_EQ(files.close(handle), dos::kSuccess);
}

}  // namespace
}  // namespace tessaryn::testing
