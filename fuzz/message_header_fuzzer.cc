// A message file as any sender or poster may have written it: its header
// read from the file and split into fields, read into a header summary, and
// printed as information lines; and the same bytes as the folded value of
// one header, which must stay that one header.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "messages/header_summary.h"
#include "messages/header_fields.h"
#include "messages/message_info.h"
#include "messages/testing/listed_message.h"
#include "services/testing/fake_services.h"

using namespace tessaryn;

namespace {

constexpr const char* kPath = "C:\\NB\\00000001.CNB";
constexpr const char* kBoard = "C:\\NB";  // the directory and name of kPath
constexpr const char* kName = "00000001.CNB";
constexpr const char* kForgedPath = "C:\\NB\\00000002.CNB";

// The header read from the file has the fields of the file's first
// kMaxHeaderBytes bytes, however its reads fell.
void readWholeHeader(testing::FakeServices& fake, const std::string& contents,
                     const Nls::UpperCaseTable& upperCase) {
  const std::optional<std::string> bytes = testing::listedHeaderBytes(fake.files, kPath);
  if (!bytes || bytes->size() > contents.size() || !contents.starts_with(*bytes)) __builtin_trap();
  if (headerFields(*bytes, upperCase) !=
      headerFields(std::string_view(contents).substr(0, kMaxHeaderBytes), upperCase))
    __builtin_trap();
}

// The header read ahead has the fields of the same header read in one read,
// however the read-ahead's first read split it: at its own size and at
// `split`.
void readAheadAsInOneRead(testing::FakeServices& fake, const std::string& contents,
                          std::size_t split, const Nls::UpperCaseTable& upperCase) {
  const std::vector<HeaderField> inOneRead =
      headerFields(std::string_view(contents).substr(0, kMaxHeaderBytes), upperCase);
  platform::ReadAheadExtent extent = headerExtent();
  for (std::size_t firstBytes : {extent.firstBytes, split}) {
    extent.firstBytes = firstBytes;
    fake.files.setReadsAhead(true);
    std::unique_ptr<platform::ReadAhead> readAhead = fake.files.startReadAhead(extent);
    fake.files.setReadsAhead(false);
    std::unique_ptr<platform::HeldDirectory> board;
    if (fake.files.holdDirectory(kBoard, platform::HoldFor::Reading, board) != dos::kSuccess)
      __builtin_trap();
    dos::DosError error = dos::kSuccess;
    std::unique_ptr<platform::DirectorySearch> search = board->findFirst(kName, 0, error);
    platform::DirEntry entry;
    if (!search || !search->next(entry)) __builtin_trap();
    readAhead->readAhead(*board, std::span(&entry, 1));
    std::span<const std::uint8_t> bytes;
    if (!readAhead->take(entry, bytes)) __builtin_trap();
    const std::string header(bytes.begin(), bytes.end());
    if (headerFields(header, upperCase) != inOneRead) __builtin_trap();
  }
}

// `text` as the value of one Subject header, every line after its first
// folded (led by a tab, so never empty). Whatever the value holds, no other
// header may come from it: not a sender, a date, an attachment, nor above
// all an expiry date that would have -k delete the message.
void noHeaderFromTheMiddleOfAValue(testing::FakeServices& fake, std::string_view text,
                                   HeaderDecoding& decoding, Options options) {
  std::string header = "Subject: ";
  for (char c : text) {
    header += c;
    if (c == '\n') header += '\t';
  }
  header += "\r\n\r\nFrom: the body\r\n";
  const std::vector<HeaderField> fields = headerFields(header, fake.nls.upperCaseTable());
  if (fields.size() != 1 || fields[0].name != HeaderName::Subject) __builtin_trap();

  fake.files.addFile(kForgedPath, header);
  options.expiryCheck = true;
  options.tabular = false;  // the column form of no date is blanks
  const HeaderSummary summary = testing::listedHeaderSummary(
      fake.files, kForgedPath, HeaderReading{fake.nls, decoding, fake.trace, options});
  if (!summary.from.empty() || !summary.date.empty() || !summary.enclosures.empty() ||
      summary.totalEnclosures != 0 || summary.expiryDay != 0)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choices = input.byte();
  // Where a read-ahead's first read ends: at least a byte, up to three
  // first reads of the program's.
  const std::size_t split = 1 + input.word() % (3 * kHeaderBufferSize);
  // Built once (the catalogue costs more than a header); what an input
  // changes is set anew below.
  static testing::FakeServices fake;
  fake.console.keyboard = false;
  fake.console.written.clear();
  fake.console.standardOutput.clear();
  fake.out.resetPageCounter();
  fake.trace.setOn(choices & 1);
  Options& options = fake.options;
  options = Options{};
  options.expiryCheck = choices & 2;
  options.tabular = choices & 4;
  options.messageInfo = true;
  options.showFrom = choices & 8;
  options.showSubject = choices & 16;
  options.showDate = choices & 32;
  options.showAttachments = choices & 64;
  if (choices & 128) options.pageLength = 24;
  options.columnWidths = {24, 32, 18};
  options.fieldLabels = {"From:        ", "Subject:     ", "Date:        ", "Attachment:  "};
  const std::string contents = input.rest();
  // A fresh file system: the shared one would keep a record of every open
  // of every input, and run out of memory in a long run.
  fake.files.clear();
  fake.files.addFile(kPath, contents);

  CharsetTables charsets(fake.files, fake.trace, fake.location);
  HeaderDecoding decoding(fake.nls, charsets, fake.trace);
  readWholeHeader(fake, contents, fake.nls.upperCaseTable());
  readAheadAsInOneRead(fake, contents, split, fake.nls.upperCaseTable());
  noHeaderFromTheMiddleOfAValue(fake, contents, decoding, options);
  const HeaderSummary summary = testing::listedHeaderSummary(
      fake.files, kPath, HeaderReading{fake.nls, decoding, fake.trace, options});
  for (const std::string* field :
       {&summary.from, &summary.subject, &summary.date, &summary.enclosures})
    if (field->size() > 255) __builtin_trap();
  if (!options.expiryCheck && summary.expiryDay != 0) __builtin_trap();
  if (fake.files.openHandles() != 0) __builtin_trap();

  fake.console.written.clear();  // what the trace wrote
  printMessageInfo(fake.out, options, summary);
  if (options.tabular) {
    // One line: the three columns and the mark ("+-32768" at the longest).
    const std::string& written = fake.console.written;
    if (written.size() !=
        1 + 24 + 32 + 18 + attachmentMark(summary.totalEnclosures, summary.enclosures).size() + 1)
      __builtin_trap();
  }
  return 0;
}
