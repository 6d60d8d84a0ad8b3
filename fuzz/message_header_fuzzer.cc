// A message file as any sender or poster may have written it: read line by
// line, read into a header summary, and printed as information lines.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "messages/header_summary.h"
#include "messages/line_reader.h"
#include "messages/message_info.h"
#include "services/testing/fake_services.h"

using namespace tessaryn;

namespace {

constexpr const char* kPath = "C:\\NB\\00000001.CNB";

// Every line fits, no byte is handed out twice, and the end comes.
void readAllLines(testing::FakeServices& fake, std::size_t fileSize, std::size_t bufferSize) {
  auto reader = LineReader::open(fake.files, kPath, bufferSize, platform::FileSharing::DenyNone);
  if (!reader) __builtin_trap();
  std::size_t handedOut = 0, lines = 0;
  while (!reader->atEnd()) {
    const std::string line = reader->readLine();
    if (line.size() > LineReader::kMaxLine) __builtin_trap();
    handedOut += line.size();
    if (handedOut > fileSize || ++lines > fileSize + 1) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choices = input.byte();
  const std::size_t bufferSize = LineReader::kMinBufferSize + input.word() % 2048;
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
  fake.files = testing::MemoryFileSystem();
  fake.files.addFile(kPath, contents);

  readAllLines(fake, contents.size(), bufferSize);

  CharsetTables charsets(fake.files, fake.trace, fake.location);
  HeaderDecoding decoding(fake.nls, charsets, fake.trace);
  const HeaderSummary summary =
      readHeaderSummary(kPath, fake.files, fake.nls, decoding, fake.trace, options);
  for (const std::string* field : {&summary.from, &summary.subject, &summary.date,
                                   &summary.enclosures})
    if (field->size() > 255) __builtin_trap();
  if (!options.expiryCheck && summary.expiryDay != 0) __builtin_trap();
  if (fake.files.openHandles() != 0) __builtin_trap();

  fake.console.written.clear();  // what the trace wrote
  printMessageInfo(fake.out, options, summary);
  if (options.tabular) {
    // One line: the three columns and the mark ("+-32768" at the longest).
    const std::string& written = fake.console.written;
    if (written.size() != 1 + 24 + 32 + 18 + attachmentMark(summary.totalEnclosures,
                                                            summary.enclosures).size() + 1)
      __builtin_trap();
  }
  return 0;
}
