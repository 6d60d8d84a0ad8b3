#include "messages/header_summary.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "messages/day_number.h"
#include "messages/header_read_ahead.h"
#include "messages/testing/listed_message.h"
#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

TEST(DisplaySender, NameWhereThereIsOneElseTheAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"Front Desk\" <desk>", "Front Desk"},
      {"desk (Front Desk)", "Front Desk"},
      {"Front Desk <desk>", "Front Desk"},
      {"<desk>", "desk"},
      {"desk", "desk"},
      {"", ""},
      {"\"\" <desk@example.org>", "desk@example.org"},  // an empty name shows the address
      {"\"Front Desk <desk>", "Front Desk <desk"},      // no closing quote: no name
      {"desk ) x (", "desk ) x ("},                     // brackets the wrong way round
      {"  \t<desk>\t ", "desk"},
  };
  for (const auto& [address, shown] : cases) EXPECT_EQ(displaySender(address), shown) << address;
}

class ReadHeaderSummary : public ::testing::Test {
 protected:
  HeaderSummary read(std::string_view contents) {
    fake.files.addFile("NB\\00000001.CNB", contents);
    return testing::listedHeaderSummary(
        fake.files, "NB\\00000001.CNB",
        HeaderReading{fake.nls, decoding, fake.trace, fake.options});
  }
  // The entries of `pattern` in `directory`, which `held` holds for reading.
  std::vector<platform::DirEntry> listing(std::string_view directory, std::string_view pattern,
                                          std::unique_ptr<platform::HeldDirectory>& held) {
    std::vector<platform::DirEntry> entries;
    dos::DosError error = fake.files.holdDirectory(directory, platform::HoldFor::Reading, held);
    if (error != dos::kSuccess) return entries;
    if (auto search = held->findFirst(pattern, 0, error))
      for (platform::DirEntry entry; search->next(entry);) entries.push_back(entry);
    return entries;
  }
  testing::FakeServices fake;
  CharsetTables charsets{fake.files, fake.trace, fake.location};
  HeaderDecoding decoding{fake.nls, charsets, fake.trace};
};

TEST_F(ReadHeaderSummary, ReadsTheFieldsOfTheHeaderOnly) {
  fake.options.expiryCheck = true;
  const HeaderSummary summary = read(
      "From: \"Front Desk\" <desk@example.org>\r\n"
      "To: all\r\n"
      "Subject: Meeting moved   \r\n"
      "Date: Wed, 12 Mar 97 10:20:30 +0100\r\n"
      "X-Enclosure-Info: AGENDA.TXT\r\n"
      "X-FInfo: PLAN.DOC\r\n"
      "X-Enclosure-Info: MAP.PCX\r\n"
      "X-Total-Enclosures: 3\r\n"
      "Expiry-Date: 13 Mar 97 00:00:00\r\n"
      "\r\n"
      "Subject: not a header\r\n");
  HeaderSummary expected;
  expected.from = "Front Desk";
  expected.subject = "Meeting moved";
  expected.date = "Wed, 12 Mar 97 10:20:30 +0100";
  expected.enclosures = "AGENDA.TXT\nPLAN.DOC\nMAP.PCX";
  expected.totalEnclosures = 3;
  expected.expiryDay = dayNumber(1997, 3, 13);
  EXPECT_EQ(summary, expected);
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST_F(ReadHeaderSummary, SenderAndSubjectAreDecodedTheDateIsNot) {
  const HeaderSummary summary = read(
      "From: =?UTF-8?Q?Ji=C5=99=C3=AD?= <jiri@example.org>\r\n"
      "Subject: Re: =?ISO-8859-2?Q?P=F8=EDloha?=\r\n"
      "Date: =?X?Q?a?=\r\n"
      "X-FInfo: =?X?Q?b?=\r\n"
      "\r\n");
  EXPECT_EQ(summary.from, "Jir\xA1");  // code page 437 has no ř: r
  EXPECT_EQ(summary.subject, "Re: Pr\xA1loha");
  EXPECT_EQ(summary.date, "=?X?Q?a?=");
  EXPECT_EQ(summary.enclosures, "=?X?Q?b?=");
}

TEST_F(ReadHeaderSummary, NamesAreComparedInUpperCaseWithoutBlanks) {
  EXPECT_EQ(read("sub ject : Hello\n").subject, "Hello");
  EXPECT_EQ(read("SUBJECT:\tHello\t\n").subject, "Hello");
  EXPECT_EQ(read("Subject:Hello\nSubject: Again\n").subject, "Again");  // the last one counts
}

TEST_F(ReadHeaderSummary, HeaderShapesThatGiveLittleOrNothing) {
  EXPECT_EQ(read("\nSubject: after the header\n"), HeaderSummary{});
  EXPECT_EQ(read("   \nSubject: x\n"), HeaderSummary{});  // a blank line ends it too
  EXPECT_EQ(read(" \r\nSubject: x\n"), HeaderSummary{});
  EXPECT_EQ(read(""), HeaderSummary{});
  EXPECT_EQ(read("no colon here\nSubject: x\n").subject, "x");
  EXPECT_EQ(read("X-Total-Enclosures: abc\n").totalEnclosures, 0);
  EXPECT_EQ(read("X-Total-Enclosures: -2\n").totalEnclosures, -2);
}

// A header as today's mail writes it: lines of any length, folded lines,
// subjects split into encoded words, raw UTF-8.
struct HeaderCase {
  std::string name;
  std::string header;
  std::string subject;
  std::string from;
  std::int32_t expiryDay = 0;
};
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

std::string letters(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

const std::int32_t kExpiry1990 = dayNumber(1990, 1, 1);

std::vector<HeaderCase> headerCases() {
  std::vector<HeaderCase> cases;
  // A line of every length around the old limits, with CR LF and LF: read
  // whole, with no empty line after it, so the headers that follow count.
  for (std::size_t length : {250, 251, 252, 253, 254, 255, 256, 508, 509, 510, 511}) {
    for (const std::string lineEnd : {"\r\n", "\n"}) {
      const std::string value = letters(length - 9);  // "Subject: " and the value
      cases.push_back({"Line" + std::to_string(length) + (lineEnd == "\n" ? "Lf" : "CrLf"),
                       "Subject: " + value + lineEnd + "From: after" + lineEnd +
                           "Expiry-Date: Mon, 1 Jan 1990 00:00:00" + lineEnd + lineEnd,
                       value.substr(0, 255), "after", kExpiry1990});
    }
  }
  // The line break of a folded line is taken out; what leads the next line stays.
  cases.push_back({"FoldedInTwoWithABlank",
                   "Subject: Meeting moved\r\n to Friday\r\nFrom: desk\r\n\r\n",
                   "Meeting moved to Friday", "desk"});
  cases.push_back({"FoldedInTwoWithATab", "Subject: Meeting moved\r\n\tto Friday\r\n\r\n",
                   "Meeting moved\tto Friday", ""});
  cases.push_back({"FoldedInThree", "Subject: Meeting \r\n  moved\n\tto Friday\nFrom: desk\n",
                   "Meeting  moved\tto Friday", "desk"});
  cases.push_back(
      {"FoldedSender", "From: Front Desk\r\n <desk@example.org>\r\n", "", "Front Desk"});
  cases.push_back(
      {"FoldedExpiryDate", "Expiry-Date: Mon, 1 Jan 1990\r\n 00:00:00\r\n", "", "", kExpiry1990});
  // Encoded words over three folded lines join with nothing between them
  // (code page 437: ů is u, ý is y).
  cases.push_back({"EncodedWordsQUtf8",
                   "Subject: =?UTF-8?Q?Gr=C3=BC?=\r\n "
                   "=?UTF-8?Q?=C3=9Fe_aus_M?=\r\n\t=?utf-8?q?=C3=BCnchen?=\r\n",
                   "Gr\x81\xE1"
                   "e aus M\x81nchen",
                   ""});
  cases.push_back({"EncodedWordsBUtf8",
                   "Subject: =?UTF-8?B?R3LDvA==?=\r\n =?UTF-8?B?w59lIGF1cyBN?=\r\n "
                   "=?UTF-8?B?w7xuY2hlbg==?=\r\n",
                   "Gr\x81\xE1"
                   "e aus M\x81nchen",
                   ""});
  cases.push_back({"EncodedWordsQLatin2",
                   "Subject: =?ISO-8859-2?Q?Sch=F9?=\r\n "
                   "=?ISO-8859-2?Q?ze_?=\r\n\t=?ISO-8859-2?Q?v=FDboru?=\r\n",
                   "Schuze vyboru", ""});
  cases.push_back({"EncodedWordsBLatin2",
                   "Subject: =?ISO-8859-2?B?U2No+Q==?=\r\n =?ISO-8859-2?B?emUg?=\r\n "
                   "=?ISO-8859-2?B?dv1ib3J1?=\r\n",
                   "Schuze vyboru", ""});
  // A piece of a long value never starts a header of its own.
  cases.push_back(
      {"ExpiryDateInsideALongSubject",
       "Subject: " + letters(246) + "Expiry-Date: Mon, 1 Jan 1990 00:00:00 and on\r\n\r\n",
       (letters(246) + "Expiry-Date: Mon, 1 Jan 1990 00:00:00 and on").substr(0, 255), ""});
  cases.push_back({"TabLedLineIsFoldedNotAHeader", "Subject: real\r\n\tSubject: forged\r\n",
                   "real\tSubject: forged", ""});
  cases.push_back(
      {"FoldedLineOfAHeaderNotKept",
       "Received: from mx\r\n\tSubject: forged\r\n Expiry-Date: Mon, 1 Jan 1990 00:00:00\r\n", "",
       ""});
  cases.push_back(
      {"FoldedLineWithNoHeaderAbove", "\tSubject: forged\r\nFrom: desk\r\n", "", "desk"});
  // Only an empty line ends the header, the blanks (not tabs) and carriage
  // returns at a line's end not counted; a line with a tab goes on as folded.
  const std::pair<std::string, std::string> endingLines[] = {
      {"Blanks", "   \r\n"}, {"BlanksAndCarriageReturns", "  \r\r\n"}, {"BareLineFeed", "\n"}};
  for (const auto& [name, line] : endingLines)
    cases.push_back(
        {"EndedByALineOf" + name, "Subject: s\r\n" + line + "From: after\r\n", "s", ""});
  const std::pair<std::string, std::string> foldedLines[] = {
      {"ATab", "\t\r\n"}, {"BlanksAndATab", " \t \r\n"}, {"ATabAndALineFeed", "\t\n"}};
  for (const auto& [name, line] : foldedLines)
    cases.push_back(
        {"GoesOnPastALineOf" + name, "Subject: s\r\n" + line + "From: after\r\n", "s", "after"});
  // Raw UTF-8 is read as such; Latin-1 keeps its bytes.
  cases.push_back(
      {"RawUtf8",
       "From: Jana Nov\xC3\xA1kov\xC3\xA1 <jana@example.org>\r\nSubject: Sch\xC5\xAFze\r\n",
       "Sch"
       "uze",
       "Jana Nov\xA0kov\xA0"});
  cases.push_back({"RawLatin1",
                   "From: Jana Nov\xE1kov\xE1 <jana@example.org>\r\nSubject: Caf\xE9\r\n",
                   "Caf\xE9", "Jana Nov\xE1kov\xE1"});
  return cases;
}

class HeaderCases : public ReadHeaderSummary, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderCases, ReadAsMailMeansThem) {
  fake.options.expiryCheck = true;
  const HeaderSummary summary = read(GetParam().header);
  EXPECT_EQ(summary.subject, GetParam().subject);
  EXPECT_EQ(summary.from, GetParam().from);
  EXPECT_EQ(summary.expiryDay, GetParam().expiryDay);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderCases, ::testing::ValuesIn(headerCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(ReadHeaderSummary, FoldedAttachmentAndDateLinesAreJoinedAndCut) {
  const HeaderSummary summary = read(
      "X-FInfo: LONG\r\n NAME.TXT\r\nDate: Wed, 12 Mar 97\r\n\t10:20:30 +0100\r\n"
      "X-Enclosure-Info: " +
      std::string(300, 'x') + "\r\n");
  EXPECT_EQ(summary.enclosures, "LONG NAME.TXT\n" + std::string(255 - 14, 'x'));
  EXPECT_EQ(summary.date, "Wed, 12 Mar 97\t10:20:30 +0100");
  EXPECT_EQ(read("Date: " + std::string(300, 'd') + "\n").date, std::string(255, 'd'));
}

TEST_F(ReadHeaderSummary, ExpiryDateOnlyWithTheExpiryCheck) {
  fake.trace.setOn(true);
  const std::string header = "Expiry-Date: 13 Mar 97 00:00:00\n";
  EXPECT_EQ(read(header).expiryDay, 0);
  EXPECT_TRUE(fake.takeLines().empty());

  fake.options.expiryCheck = true;
  EXPECT_EQ(read(header).expiryDay, dayNumber(1997, 3, 13));
  EXPECT_EQ(fake.takeLines(), std::vector<std::string>{"#    Expiry-Date: 13 Mar 97 00:00:00"});
  EXPECT_EQ(read("Expiry-Date: 13 March 97 00:00:00\n").expiryDay, 0);  // not a date
  // The trace shows the header unfolded, cut as a text is.
  fake.takeLines();
  EXPECT_EQ(read("Expiry-Date: 13 Mar 97\r\n 00:00:00" + std::string(300, ' ') + "x\r\n").expiryDay,
            dayNumber(1997, 3, 13));
  EXPECT_EQ(
      fake.takeLines(),
      std::vector<std::string>{
          "#    " + ("Expiry-Date: 13 Mar 97 00:00:00" + std::string(300, ' ')).substr(0, 255)});
}

TEST_F(ReadHeaderSummary, AttachmentLinesAreCutAt255) {
  std::string header;
  for (int i = 0; i < 30; ++i) header += "X-FInfo: FILE" + std::to_string(i) + ".TXT\n";
  const HeaderSummary summary = read(header);
  EXPECT_EQ(summary.enclosures.size(), 255u);
  EXPECT_TRUE(summary.enclosures.starts_with("FILE0.TXT\nFILE1.TXT\n"));
}

TEST_F(ReadHeaderSummary, TabularDateIsInTheColumnForm) {
  fake.options.tabular = true;
  fake.country.info.dateFormat = 1;
  fake.country.info.dateSeparator = ".";
  fake.country.info.timeFormat = 1;
  EXPECT_EQ(read("Date: Wed, 12 Mar 97 10:20:30 +0100\n").date, "12.03.97   10:20");
  // A 12-hour time keeps its "pm".
  fake.country.info.dateFormat = 0;
  fake.country.info.dateSeparator = "/";
  fake.country.info.timeFormat = 0;
  EXPECT_EQ(read("Date: Wed, 12 Mar 97 15:30:30 +0100\n").date, "03/12/97 03:30 pm");
  EXPECT_EQ(tabularDateLayout(false).columnWidth(), 19u);
  EXPECT_EQ(tabularDateLayout(true).columnWidth(), 18u);
}

TEST_F(ReadHeaderSummary, FileThatCannotBeOpenedGivesTheEmptySummary) {
  EXPECT_EQ(
      testing::listedHeaderSummary(fake.files, "NB\\MISSING.CNB",
                                   HeaderReading{fake.nls, decoding, fake.trace, fake.options}),
      HeaderSummary{});
}

// A header without an end (a huge file of junk) is read so far and no further.
TEST_F(ReadHeaderSummary, HeaderThatGoesOnAndOnEndsAfterAMegabyte) {
  std::string junk;
  while (junk.size() < kMaxHeaderBytes) junk += "X-Junk: " + std::string(40, 'y') + "\n";
  const HeaderSummary summary = read("Subject: early\n" + junk + "From: late\n" + junk);
  EXPECT_EQ(summary.subject, "early");
  EXPECT_EQ(summary.from, "");
  EXPECT_EQ(fake.files.openHandles(), 0);
}

// Only the first 2000 bytes of a large message are read, through an open
// that takes no part in the sharing modes: another holder's deny-all does
// not keep it from the reader. It is opened by no path.
TEST_F(ReadHeaderSummary, ReadsOneBufferForAShortHeader) {
  fake.files.addFile("M.CNB", "Subject: big\r\n\r\n" + std::string(1 << 20, 'x'));
  platform::OpenFile holder;
  ASSERT_EQ(platform::openFile(fake.files, "M.CNB", platform::FileAccess::ReadWrite,
                               platform::FileSharing::DenyAll, holder),
            dos::kSuccess);
  EXPECT_EQ(testing::listedHeaderBytes(fake.files, "M.CNB")->size(), kHeaderBufferSize);
  EXPECT_EQ(fake.files.opens().size(), 1u);  // the holder's
}

// The header's end may lie anywhere in the reads, and lines of any length
// across them come whole.
TEST_F(ReadHeaderSummary, ReadsOnUntilTheHeaderEnds) {
  for (std::size_t padding : {1980, 1990, 1999, 2000, 2001, 3999, 4000, 4001, 9000}) {
    const std::string header =
        "References: <" + std::string(padding, 'r') + ">\r\nSubject: after\r\n";
    EXPECT_EQ(read(header + "\r\nSubject: body\r\n" + std::string(10000, 'b')).subject, "after")
        << padding;
    fake.files.addFile("M.CNB", header + "\r\n" + std::string(10000, 'b'));
    const std::optional<std::string> bytes = testing::listedHeaderBytes(fake.files, "M.CNB");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->starts_with(header + "\r\n")) << padding;
    EXPECT_LT(bytes->size(), 2 * (header.size() + 2) + kHeaderBufferSize) << padding;
  }
  EXPECT_EQ(testing::listedHeaderBytes(fake.files, "NB\\MISSING.CNB"), std::nullopt);
}

// Bytes read ahead are the header as one open of the file read it: the
// file is not opened again, since what is there now may be another version
// of it. A read-ahead reads as a reader of its own reads.
TEST_F(ReadHeaderSummary, BytesReadAheadAreTheWholeHeader) {
  const std::string longHeader =
      "References: <" + std::string(3000, 'r') + ">\r\nSubject: after\r\n\r\nBody";
  fake.files.addFile("M.CNB", longHeader);
  fake.files.addFile("N.CNB", longHeader);
  std::unique_ptr<platform::HeldDirectory> here;
  const std::vector<platform::DirEntry> listed = listing(".", "?.CNB", here);
  ASSERT_EQ(listed.size(), 2u);

  // Read ahead, then replaced: the header is the version read ahead, whole,
  // and so is its summary.
  fake.files.setReadsAhead(true);
  std::unique_ptr<platform::ReadAhead> ahead = fake.files.startReadAhead(headerExtent());
  ASSERT_TRUE(ahead);
  ahead->readAhead(*here, listed);
  for (const char* name : {"M.CNB", "N.CNB"})
    fake.files.addFile(name, longHeader.substr(0, 3000) + "\r\nSubject: replaced\r\n\r\n");
  std::span<const std::uint8_t> bytes;
  ASSERT_TRUE(ahead->take(listed[0], bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), longHeader);
  EXPECT_EQ(readListedHeaderSummary(ahead.get(), *here, listed[1], fake.files,
                                    HeaderReading{fake.nls, decoding, fake.trace, fake.options})
                .subject,
            "after");
  EXPECT_EQ(fake.files.openHandles(), 0);
}

// A listed message is read through the directory it was listed from: from
// what the read-ahead read of it, or, where the read-ahead could not open
// it (a fault at the host's open, here), by the caller's own open there; a
// file that opens nowhere has the empty summary.
TEST_F(ReadHeaderSummary, AListedMessageIsReadAheadOrOpenedThroughItsDirectory) {
  fake.files.addFile("NB\\00000001.CNB", "Subject: first\r\n\r\n");
  fake.files.addFile("NB\\00000002.CNB", "Subject: second\r\n\r\n");
  std::unique_ptr<platform::HeldDirectory> board;
  const std::vector<platform::DirEntry> listed = listing("NB", "*.CNB", board);
  ASSERT_EQ(listed.size(), 2u);
  const HeaderReading reading{fake.nls, decoding, fake.trace, fake.options};
  fake.files.setReadsAhead(true);
  for (const bool fault : {false, true}) {
    SCOPED_TRACE(fault ? "the read-ahead's open fails" : "read ahead");
    std::unique_ptr<platform::ReadAhead> ahead = fake.files.startReadAhead(headerExtent());
    if (fault)
      fake.files.host().fail(testing::HostCall::OpenFile, "00000002.CNB", dos::kTooManyOpenFiles);
    ahead->readAhead(*board, listed);
    fake.files.host().heal();
    EXPECT_EQ(readListedHeaderSummary(ahead.get(), *board, listed[0], fake.files, reading).subject,
              "first");
    EXPECT_EQ(readListedHeaderSummary(ahead.get(), *board, listed[1], fake.files, reading).subject,
              "second");
  }
  fake.files.host().fail(testing::HostCall::OpenFile, "", dos::kAccessDenied);
  EXPECT_EQ(readListedHeaderSummary(nullptr, *board, listed[0], fake.files, reading),
            HeaderSummary{});
  fake.files.host().heal();
  EXPECT_EQ(fake.files.openHandles(), 0);
}

TEST(FindHeaderEnd, LooksOnlyAtWholeLinesAndGoesOnWhereItStopped) {
  std::size_t scanned = 0;
  EXPECT_FALSE(findHeaderEnd("Subject: a\r\n  \r", scanned));
  EXPECT_EQ(scanned, 12u);  // the line that may still go on is looked at again
  EXPECT_FALSE(findHeaderEnd("Subject: a\r\n  \r x\n", scanned));
  EXPECT_EQ(scanned, 18u);
  EXPECT_TRUE(findHeaderEnd("Subject: a\r\n  \r x\n \r\nbody", scanned));
  EXPECT_EQ(scanned, 21u);
}

}  // namespace
}  // namespace tessaryn
