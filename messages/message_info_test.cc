/*
 * Checks the column and mark helpers directly, then whole printouts through a fixture that holds
 * fake services and a sample summary. Each printing test sets the options it needs, prints a
 * summary and compares the captured lines. The paging tests first print filler lines to move the
 * page counter close to the page length, then discard them, so that only the block and what fills
 * the page before it are compared.
 */
#include "messages/message_info.h"

#include <gtest/gtest.h>

#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

// Width 6 keeps four characters: "abcd" just fits and "abcde" loses its last, while width 0 drops
// even the padding.
TEST(FitColumn, CutsToLeaveTwoBlanksAndPads) {
  EXPECT_EQ(fitColumn("abc", 0), "");
  EXPECT_EQ(fitColumn("abc", 6), "abc   ");
  EXPECT_EQ(fitColumn("abcd", 6), "abcd  ");
  EXPECT_EQ(fitColumn("abcde", 6), "abcd  ");
  EXPECT_EQ(fitColumn("", 4), "    ");
  EXPECT_EQ(fitColumn(std::string(30, 's'), 24), std::string(22, 's') + "  ");
}

// A total other than zero wins over the list, so 3 gives "+3" with or without names; the list
// matters only when the total is 0.
TEST(AttachmentMark, TotalOrWhetherAttachmentsWereListed) {
  const struct {
    std::int16_t total;
    const char* enclosures;
    const char* mark;
  } cases[] = {
      {3, "", "+3"},   {3, "A.TXT", "+3"}, {99, "", "+99"}, {100, "", "+>"},
      {-5, "", "+-5"}, {0, "A.TXT", "+ "}, {0, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(attachmentMark(c.total, c.enclosures), c.mark) << c.total << " " << c.enclosures;
}

class PrintMessageInfo : public ::testing::Test {
 protected:
  PrintMessageInfo() {
    fake.options.messageInfo = true;
    // The labels stand in the order of the Label enum, From first, although the block prints the
    // subject first.
    fake.options.fieldLabels = {"From:       ", "Subject:    ", "Date:       ", "Attachment: "};
    summary.from = "Front Desk";
    summary.subject = "Meeting moved";
    summary.date = "Wed, 12 Mar 97 10:20:30 +0100";
    summary.enclosures = "AGENDA.TXT\nPLAN.DOC";
    summary.totalEnclosures = 2;
  }
  void showAll() {
    fake.options.showFrom = fake.options.showSubject = fake.options.showDate =
        fake.options.showAttachments = true;
  }
  // Takes the lines away as it returns them, so a test can print again and see only the new
  // output.
  std::vector<std::string> print(const HeaderSummary& shown) {
    printMessageInfo(fake.out, fake.options, shown);
    return fake.takeLines();
  }
  testing::FakeServices fake;
  HeaderSummary summary;
};

TEST_F(PrintMessageInfo, BlockOfTheChosenFields) {
  showAll();
  EXPECT_EQ(print(summary), (std::vector<std::string>{
                                " ",
                                "Subject:    Meeting moved",
                                "From:       Front Desk",
                                "Attachment: AGENDA.TXT",
                                "Attachment: PLAN.DOC",
                                "Date:       Wed, 12 Mar 97 10:20:30 +0100",
                            }));
  fake.options.showFrom = fake.options.showDate = fake.options.showAttachments = false;
  EXPECT_EQ(print(summary), (std::vector<std::string>{" ", "Subject:    Meeting moved"}));
  fake.options.showSubject = false;  // -iX
  EXPECT_EQ(print(summary), std::vector<std::string>{" "});
}

TEST_F(PrintMessageInfo, EmptyFieldsAreLeftOut) {
  showAll();
  EXPECT_EQ(print(HeaderSummary{}), std::vector<std::string>{" "});
  HeaderSummary gaps;
  gaps.subject = "x";
  // The LF at the start makes an empty first piece, which must not print a bare label.
  gaps.enclosures = "\nB.TXT";
  EXPECT_EQ(print(gaps), (std::vector<std::string>{" ", "Subject:    x", "Attachment: B.TXT"}));
}

// Header text is the sender's: no control character of it reaches the
// terminal, where an escape sequence would act and a line feed or carriage
// return would forge lines.
TEST_F(PrintMessageInfo, ControlCharactersOfTheHeaderAreShownAsQuestionMarks) {
  showAll();
  HeaderSummary hostile;
  hostile.subject = "a\x1B[2Jb\nc\rd\x07\x7F\te";
  // The length is given so that the NUL and what follows stay in the string; a plain literal would
  // end at the NUL.
  hostile.from = std::string("x\0y", 3);
  hostile.date = "\x1B]0;title\x07";
  hostile.enclosures = "A\x1B.TXT";
  EXPECT_EQ(print(hostile),
            (std::vector<std::string>{" ", "Subject:    a?[2Jb?c?d?? e", "From:       x?y",
                                      "Attachment: A?.TXT", "Date:       ?]0;title?"}));
  fake.options.tabular = true;
  fake.options.columnWidths = {6, 14, 10};
  // Replacement comes before cutting: the subject is 14 characters once shown, and width 14 keeps
  // 12 of them, so the blank made from the tab and the final e are lost.
  EXPECT_EQ(print(hostile), std::vector<std::string>{" x?y   a?[2Jb?c?d??  ?]0;titl  + "});
}

TEST_F(PrintMessageInfo, TabularLineInColumns) {
  fake.options.tabular = true;
  fake.options.columnWidths = {24, 32, 18};
  summary.from = std::string(30, 'f');
  summary.date = "12.03.97   10:20";
  const std::string line = " " + std::string(22, 'f') + "  " + "Meeting moved" +
                           std::string(19, ' ') + "12.03.97   10:20  " + "+2";
  EXPECT_EQ(line.size(), 1u + 24 + 32 + 18 + 2);
  EXPECT_EQ(print(summary), std::vector<std::string>{line});
  // A message that could not be read gives a line of blanks.
  EXPECT_EQ(print(HeaderSummary{}), std::vector<std::string>{std::string(75, ' ')});
  // Width 0 removes a column together with its blanks, so the 66 characters of the subject column
  // directly follow the leading blank.
  fake.options.columnWidths = {0, 66, 0};  // -gS
  EXPECT_EQ(print(summary),
            std::vector<std::string>{" Meeting moved" + std::string(53, ' ') + "+2"});
}

TEST_F(PrintMessageInfo, BlockThatDoesNotFitStartsTheNextPageWithoutItsBlankLine) {
  fake.options.pageLength = 24;
  fake.options.showSubject = fake.options.showFrom = fake.options.showDate = true;
  fake.console.keys.push_back('x');
  for (int i = 0; i < 21; ++i) fake.out.outputLine("line");
  // Drops the filler lines but leaves the page counter at 21.
  fake.takeLines();
  // Three lines and the blank one do not fit in the 3 left: the page is filled.
  const std::vector<std::string> expected = {
      " ",
      " ",
      " ",
      "Press any key for continue...",
      "Subject:    Meeting moved",
      "From:       Front Desk",
      "Date:       Wed, 12 Mar 97 10:20:30 +0100",
  };
  EXPECT_EQ(print(summary), expected);
  // The counter began again after the prompt, which is not counted itself: only the block's three
  // lines are.
  EXPECT_EQ(fake.out.pageLineCounter(), 3);
}

TEST_F(PrintMessageInfo, BlockThatFitsKeepsItsBlankLine) {
  fake.options.pageLength = 24;
  fake.options.showSubject = fake.options.showFrom = fake.options.showDate = true;
  for (int i = 0; i < 20; ++i) fake.out.outputLine("line");
  fake.takeLines();
  // 20 + 3 stays below 24, so no page is filled; the blank line and the three fields end exactly
  // on the page's last line.
  EXPECT_EQ(print(summary).size(), 4u);
  EXPECT_EQ(fake.out.pageLineCounter(), 24);
}

TEST_F(PrintMessageInfo, EveryAttachmentLineCountsForTheFit) {
  fake.options.pageLength = 24;
  fake.options.showAttachments = true;
  fake.console.keys.push_back('x');
  for (int i = 0; i < 21; ++i) fake.out.outputLine("line");
  fake.takeLines();
  // The blank line and two attachment lines would fit; three do not.
  summary.enclosures = "A\nB\nC";
  const std::vector<std::string> lines = print(summary);
  // 21 + 3 reaches 24, so three blanks fill the page, then come the prompt and the three
  // attachment lines, seven in all.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "Press any key for continue...");
  EXPECT_EQ(lines[4], "Attachment: A");
}

// The block's five lines exceed a page of 3, so the page is not filled first and printing starts
// at once with the blank line.
TEST_F(PrintMessageInfo, BlockLongerThanAPageIsNotPrecededByAnEmptyPage) {
  fake.options.pageLength = 3;
  showAll();
  fake.console.keys.assign(4, 'x');
  const std::vector<std::string> lines = print(summary);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "Subject:    Meeting moved");
}

}  // namespace
}  // namespace tessaryn
