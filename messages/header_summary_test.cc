#include "messages/header_summary.h"

#include <gtest/gtest.h>

#include "messages/day_number.h"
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
      {"desk ) x (", "desk ) x ("},                   // brackets the wrong way round
      {"  \t<desk>\t ", "desk"},
  };
  for (const auto& [address, shown] : cases) EXPECT_EQ(displaySender(address), shown) << address;
}

class ReadHeaderSummary : public ::testing::Test {
 protected:
  HeaderSummary read(std::string_view contents) {
    fake.files.addFile("NB\\00000001.CNB", contents);
    return readHeaderSummary("NB\\00000001.CNB", fake.files, fake.nls, decoding, fake.trace,
                             fake.options);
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
  EXPECT_EQ(read(""), HeaderSummary{});
  // Continuation lines are not joined; a tab-led line is not one.
  EXPECT_EQ(read("Subject: Hello\n  world\n").subject, "Hello");
  EXPECT_EQ(read("Subject: Hello\n\tSubject: tab\n").subject, "tab");
  EXPECT_EQ(read("no colon here\nSubject: x\n").subject, "x");
  EXPECT_EQ(read("X-Total-Enclosures: abc\n").totalEnclosures, 0);
  EXPECT_EQ(read("X-Total-Enclosures: -2\n").totalEnclosures, -2);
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
  EXPECT_EQ(readHeaderSummary("NB\\MISSING.CNB", fake.files, fake.nls, decoding, fake.trace,
                              fake.options),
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

TEST_F(ReadHeaderSummary, ReadsOneBufferForAShortHeader) {
  // Only the first 2000 bytes of a large message are read.
  read("Subject: big\n\n" + std::string(1 << 20, 'x'));
  ASSERT_EQ(fake.files.opens().size(), 1u);
  EXPECT_EQ(fake.files.opens()[0].access, platform::FileAccess::Read);
  EXPECT_EQ(fake.files.opens()[0].sharing, platform::FileSharing::DenyNone);
}

}  // namespace
}  // namespace tessaryn
