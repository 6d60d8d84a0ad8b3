/*
 * Runs CharsetTables against an in-memory file system and checks, after a selection, the trace
 * lines, the current name, the byte mapping and the number of opens. The fixture starts each test
 * from initCharsets with no extensions, so a test that wants the resource-file search calls
 * withExtensions before its first selection; the others reach the stand-alone file. Each takeLines
 * hands over the lines since the previous call, so the order of selections and checks matters.
 */
#include "messages/charset_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/testing/resource_file_builder.h"
#include "platform/file_system_wrapper.h"
#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

using testing::resourceFileWithTables;
using testing::standaloneTableFile;
using testing::tableMapping;
using Lines = std::vector<std::string>;

// F8 becomes FD and ED becomes A1; a byte not listed, such as 80, maps to itself, so a mapped F8
// tells this table from the identity.
const std::string kLatin2Table = tableMapping({{0xF8, 0xFD}, {0xED, 0xA1}});

// Owns the fake services, the location and the object under test. Both directories exist from the
// start, so a missing candidate fails with DOS error 2 (file not found) and not 3 (path not
// found).
class CharsetTablesTest : public ::testing::Test {
 protected:
  CharsetTablesTest() {
    location.programDirectory = "C:\\PM\\";
    location.baseName = "TESSARYN";
    fake.files.addDirectory("C:\\PM");
    fake.files.addDirectory("C:\\MAIL\\JOHN");
    tables.initCharsets();
  }

  // Must come before the first selection that needs a table. Code page 852 supplies the third
  // extension tried, after CZ and CZL.
  void withExtensions() { tables.setResourceExtensions("CZ", "CZL", "C:\\MAIL\\JOHN", 852); }

  // Counts attempts, including opens that failed: a search that finds nothing in 13 places gives
  // 13.
  std::size_t opens() const { return fake.files.opens().size(); }

  testing::TracedServices fake;
  ProgramLocation location;
  // Declared last because it keeps references to the members above, which must be built before it
  // and destroyed after it. Through the reference it also sees later changes to location.
  CharsetTables tables{fake.files, fake.trace, location};
};

// The search order with nothing found: six names in the new-mail directory, then seven beside the
// program. The extra one is pegasus.rsc, which is looked for only in the second place.
const Lines kAllCandidates = {
    "# C:\\MAIL\\JOHN\\pm-lmtt.CZ  err=2",  "# C:\\MAIL\\JOHN\\pm-lmtt.CZL  err=2",
    "# C:\\MAIL\\JOHN\\pm-lmtt.852  err=2", "# C:\\MAIL\\JOHN\\pm-lmtt.rsc  err=2",
    "# C:\\MAIL\\JOHN\\pegasus.CZ  err=2",  "# C:\\MAIL\\JOHN\\pegasus.CZL  err=2",
    "# C:\\PM\\pm-lmtt.CZ  err=2",          "# C:\\PM\\pm-lmtt.CZL  err=2",
    "# C:\\PM\\pm-lmtt.852  err=2",         "# C:\\PM\\pm-lmtt.rsc  err=2",
    "# C:\\PM\\pegasus.CZ  err=2",          "# C:\\PM\\pegasus.CZL  err=2",
    "# C:\\PM\\pegasus.rsc  err=2",
};

TEST_F(CharsetTablesTest, NoResourceFileAnywhereIsSearchedOnceInThirteenPlaces) {
  withExtensions();
  tables.selectCharset("ISO-8859-2");
  // The line shows the name asked for, then the name current before the selection, which is still
  // empty after initCharsets.
  Lines expected = {"# ISO=ISO-8859-2, "};
  expected.insert(expected.end(), kAllCandidates.begin(), kAllCandidates.end());
  EXPECT_EQ(fake.takeLines(), expected);
  EXPECT_EQ(tables.currentName(), "US-ASCII");
  EXPECT_EQ(tables.mapHighBytes("P\xF8\xEDloha"), "P\xF8\xEDloha");
  EXPECT_EQ(opens(), 13u);

  // Its absence is remembered: no file is touched again.
  tables.selectCharset("");
  tables.selectCharset("KOI8-R");
  EXPECT_EQ(fake.takeLines(), (Lines{"# ISO=, US-ASCII", "# ISO=KOI8-R, US-ASCII"}));
  EXPECT_EQ(opens(), 13u);
}

TEST_F(CharsetTablesTest, AMissingDirectoryGivesPathNotFound) {
  tables.setResourceExtensions("", "RSC", "C:\\GONE", 437);
  tables.selectCharset("X");
  const Lines trace = fake.takeLines();
  // One line for the selection and 13 for the candidates.
  ASSERT_EQ(trace.size(), 14u);
  EXPECT_EQ(trace[1], "# C:\\GONE\\pm-lmtt.  err=3");  // an empty extension: a name ending in "."
  EXPECT_EQ(trace[2], "# C:\\GONE\\pm-lmtt.RSC  err=3");
  EXPECT_EQ(trace[3], "# C:\\GONE\\pm-lmtt.437  err=3");
  // Index 7 is the first candidate beside the program: index 0 is the selection and 1 to 6 are the
  // new-mail directory. That directory exists, so the error is 2 again.
  EXPECT_EQ(trace[7], "# C:\\PM\\pm-lmtt.  err=2");
}

TEST_F(CharsetTablesTest, TheFirstCandidateThatOpensIsKeptOpenForTheRun) {
  fake.files.addFile("C:\\PM\\pegasus.CZL", resourceFileWithTables({{"ISO-8859-2", kLatin2Table}}));
  // A later candidate that also exists; the expected trace ends before it, which shows that the
  // search stops at the first success.
  fake.files.addFile("C:\\PM\\pegasus.rsc", resourceFileWithTables({}));
  withExtensions();

  tables.selectCharset("ISO-8859-2");
  Lines expected = {"# ISO=ISO-8859-2, "};
  // The first 11 candidates fail; the twelfth, at index 11, is the CZL file that opens.
  expected.insert(expected.end(), kAllCandidates.begin(), kAllCandidates.begin() + 11);
  expected.push_back("# C:\\PM\\pegasus.CZL  err=0");
  expected.push_back(" table_length=22");
  EXPECT_EQ(fake.takeLines(), expected);
  EXPECT_EQ(tables.currentName(), "ISO-8859-2");
  EXPECT_EQ(tables.mapHighBytes("P\xF8\xEDloha \x80"), "P\xFD\xA1loha \x80");

  // The same name again reads nothing; another name reads the directory of
  // the file already open.
  tables.selectCharset("ISO-8859-2");
  EXPECT_EQ(fake.takeLines(), Lines{"# ISO=ISO-8859-2, ISO-8859-2"});
  tables.selectCharset("ISO-8859-1");
  // The directory is consulted without a new open. It has no ISO-8859-1, so the identity replaces
  // the Latin-2 table.
  EXPECT_EQ(fake.takeLines(), (Lines{"# ISO=ISO-8859-1, ISO-8859-2", " table_length=22"}));
  EXPECT_EQ(tables.currentName(), "US-ASCII");
  EXPECT_EQ(tables.mapHighBytes("\xF8"), "\xF8");
  tables.selectCharset("ISO-8859-2");
  EXPECT_EQ(tables.currentName(), "ISO-8859-2");
  // Eleven failed attempts and one success; the three later selections added none.
  EXPECT_EQ(opens(), 12u);
  EXPECT_EQ(fake.files.openHandles(), 1);
  EXPECT_EQ(fake.files.opens().back().sharing, platform::FileSharing::DenyWrite);
}

// The memory file system, counting the reads that reach it.
class CountingFiles final : public platform::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  int reads = 0;

  // Counts the call before forwarding it, so a failed read is counted too.
  dos::DosError read(platform::FileHandle handle, std::span<std::uint8_t> buffer,
                     std::size_t& count) override {
    ++reads;
    return FileSystemWrapper::read(handle, buffer, count);
  }
};

TEST_F(CharsetTablesTest, TheResourceFileKeptOpenIsReadOncePerName) {
  fake.files.addFile("C:\\PM\\pegasus.rsc", resourceFileWithTables({{"ISO-8859-2", kLatin2Table},
                                                                    {"KOI8-R", kLatin2Table}}));
  // A second CharsetTables is needed because the fixture's own reads past the counter. The counter
  // is declared first so that it outlives the object using it.
  CountingFiles counting(fake.files);
  CharsetTables counted(counting, fake.trace, location);
  counted.initCharsets();
  counted.setResourceExtensions("CZ", "CZL", "C:\\MAIL\\JOHN", 852);
  for (const char* name : {"ISO-8859-2", "UTF-8", "KOI8-R", "US-ASCII"})
    counted.selectCharset(name);
  // From here on, each name in the loop has been selected once, so the count must stand still.
  // This includes UTF-8, which has no table: its absence is remembered as well.
  const int reads = counting.reads;
  // The words of a listing: each charset, then the name before, again and again.
  for (int word = 0; word < 3; ++word)
    for (const char* name : {"ISO-8859-2", "US-ASCII", "UTF-8", "US-ASCII", "KOI8-R", "US-ASCII"}) {
      counted.selectCharset(name);
      EXPECT_EQ(counted.currentName(), std::string(name) == "UTF-8" ? "US-ASCII" : name);
    }
  EXPECT_EQ(counting.reads, reads);
  // The loop ends on US-ASCII, so the identity must be back and not the table of KOI8-R chosen
  // before it.
  EXPECT_EQ(counted.mapHighBytes("\xF8"), "\xF8");
  counted.selectCharset("ISO-8859-2");
  EXPECT_EQ(counted.mapHighBytes("\xF8"), "\xFD");
}

TEST_F(CharsetTablesTest, NamesAreComparedExactly) {
  // The Latin-2 name is stored in lower case and must not match the upper-case request. KOI8-R in
  // the same file shows that the file itself is readable.
  fake.files.addFile(
      "C:\\MAIL\\JOHN\\pm-lmtt.CZ",
      resourceFileWithTables({{"iso-8859-2", kLatin2Table}, {"KOI8-R", kLatin2Table}}));
  withExtensions();
  tables.selectCharset("ISO-8859-2");
  EXPECT_EQ(tables.currentName(), "US-ASCII");
  EXPECT_EQ(tables.mapHighBytes("\xF8"), "\xF8");
  tables.selectCharset("KOI8-R");
  EXPECT_EQ(tables.currentName(), "KOI8-R");
  tables.selectCharset(" ");  // a single blank is US-ASCII
  EXPECT_EQ(tables.currentName(), "US-ASCII");
  EXPECT_EQ(tables.mapHighBytes("\xF8"), "\xF8");
}

TEST_F(CharsetTablesTest, AnUnusableResourceFileIsRememberedAsNone) {
  // The explicit length 4 keeps the zero bytes; without it the string would end at the first one
  // and be empty.
  fake.files.addFile("C:\\MAIL\\JOHN\\pm-lmtt.CZ", std::string("\0\0\x01\0", 4) + "0123456");
  withExtensions();
  tables.selectCharset("ISO-8859-2");
  EXPECT_EQ(tables.currentName(), "US-ASCII");
  // Taken after the failed attempt, so an unchanged count shows that the second selection neither
  // reopens this file nor resumes the search. The handle is closed as well.
  const std::size_t opened = opens();
  tables.selectCharset("KOI8-R");
  EXPECT_EQ(opens(), opened);
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(CharsetTablesTest, WithoutExtensionsTheStandaloneFileIsOpenedForEachSelection) {
  fake.files.addFile("C:\\PM\\pm-lmtt", standaloneTableFile({{"ISO-8859-2", kLatin2Table}}));
  tables.selectCharset("ISO-8859-2");
  EXPECT_EQ(fake.takeLines(), (Lines{"# ISO=ISO-8859-2, ", "# pm-lmtt.  table_length=22"}));
  EXPECT_EQ(tables.currentName(), "ISO-8859-2");
  EXPECT_EQ(tables.mapHighBytes("\xF8"), "\xFD");
  EXPECT_EQ(fake.files.openHandles(), 0);
  ASSERT_EQ(opens(), 1u);
  // The name is tried with a trailing dot, which finds the file stored without an extension.
  EXPECT_EQ(fake.files.opens()[0].path, "C:\\PM\\pm-lmtt.");

  tables.selectCharset("ISO-8859-2");  // current: nothing opened
  tables.selectCharset("UTF-8");
  tables.selectCharset("ISO-8859-2");
  // One open each for the first ISO-8859-2, for UTF-8 and for the return to ISO-8859-2. Nothing is
  // cached on this path, so going back reads the file again.
  EXPECT_EQ(opens(), 3u);
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(CharsetTablesTest, TheStandaloneFileMayCarryTheExtensionRsc) {
  // Stored in upper case but asked for in lower case: file names match without regard to case,
  // unlike charset names.
  fake.files.addFile("C:\\PM\\PM-LMTT.RSC", standaloneTableFile({{"ISO-8859-2", kLatin2Table}}));
  tables.selectCharset("ISO-8859-2");
  // Both attempts share one trace line, the failed name first, and the table length ends it.
  EXPECT_EQ(fake.takeLines(),
            (Lines{"# ISO=ISO-8859-2, ", "# pm-lmtt.  pm-lmtt.rsc  table_length=22"}));
  EXPECT_EQ(tables.currentName(), "ISO-8859-2");
}

TEST_F(CharsetTablesTest, NoStandaloneFileLeavesItsTraceForTheNextLine) {
  // Neither name opens, so nothing ends the trace line and the next selection's text continues it.
  tables.selectCharset("ISO-8859-2");
  tables.selectCharset("");
  EXPECT_EQ(fake.takeLines(),
            (Lines{"# ISO=ISO-8859-2, ", "# pm-lmtt.  pm-lmtt.rsc # ISO=, US-ASCII"}));
  EXPECT_EQ(tables.currentName(), "US-ASCII");
}

TEST_F(CharsetTablesTest, AnInstalledProgramFindsItsFilesInTheConfigurationDirectory) {
  // Set after the tables were constructed; it takes effect because they hold the location by
  // reference.
  location.configDirectory = "C:\\ETC\\";
  fake.files.addFile("C:\\ETC\\pegasus.rsc",
                     resourceFileWithTables({{"ISO-8859-2", kLatin2Table}}));
  withExtensions();
  tables.selectCharset("ISO-8859-2");
  const Lines trace = fake.takeLines();
  // The selection, 13 candidates and the table length. Only the last candidate is seen to move to
  // the configuration directory; pegasus.CZL is still tried beside the program.
  ASSERT_EQ(trace.size(), 15u);
  EXPECT_EQ(trace[12], "# C:\\PM\\pegasus.CZL  err=2");
  EXPECT_EQ(trace[13], "# C:\\ETC\\pegasus.rsc  err=0");
  EXPECT_EQ(tables.currentName(), "ISO-8859-2");
}

TEST_F(CharsetTablesTest, InitCharsetsForgetsTheFileFound) {
  fake.files.addFile("C:\\PM\\pegasus.rsc", resourceFileWithTables({{"ISO-8859-2", kLatin2Table}}));
  withExtensions();
  tables.selectCharset("ISO-8859-2");
  tables.initCharsets();
  EXPECT_EQ(fake.files.openHandles(), 0);
  // The name is empty and not US-ASCII, as at the start of a run, while the mapping is the
  // identity.
  EXPECT_EQ(tables.currentName(), "");
  EXPECT_EQ(tables.mapHighBytes("\xF8"), "\xF8");
}

}  // namespace
}  // namespace tessaryn
