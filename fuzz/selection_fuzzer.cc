// The switch files "nb.off" and "nb.on" and a -n:@ list file, then which
// noticeboards they select. The input holds the three files and a few
// noticeboard names, separated by NULs.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_run.h"
#include "noticeboards/selection.h"

using namespace tessaryn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choices = input.byte();
  fuzz::FuzzRun fake(choices & 1);
  const std::string mailbox = std::string(fuzz::kMailbox) + "\\";
  fake.files.addFile(mailbox + "nb.off", input.text('\0'));
  fake.files.addFile(mailbox + "nb.on", input.text('\0'));
  fake.files.addFile("C:\\LISTS\\NB.LST", input.text('\0'));

  Selection selection(fake.nls, fake.trace);
  if (!selection.readSelectFile(fake.files, "C:\\LISTS\\NB.LST")) __builtin_trap();
  if (!(choices & 4)) selection.readOffFile(fake.files, mailbox + "nb.off");
  if (selection.empty() || (choices & 8))
    (void)selection.readSelectFile(fake.files, mailbox + "nb.on");
  const std::string root = input.text('\0');
  while (!input.empty()) selection.isWanted(input.text('\0'), root);
  return 0;
}
