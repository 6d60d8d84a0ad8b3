// The user's Pegasus Mail files that move the mailbox: "pmail.ini",
// "cnmail.pro", "winpmail.pro", "pmdflts.ini", and "pmail.cfg" beside the
// program. The first byte chooses the file the rest becomes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_run.h"
#include "mailbox/pmail_cfg.h"
#include "mailbox/profile_settings.h"

using namespace tessaryn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choice = input.byte();
  fuzz::FuzzRun fake(choice & 0x80);
  const std::string mailbox = std::string(fuzz::kMailbox) + "\\";
  const std::string files[] = {
      mailbox + "pmail.ini", mailbox + "cnmail.pro", mailbox + "winpmail.pro",
      fake.location.programDirectory + "pmdflts.ini", fake.location.programDirectory + "pmail.cfg"};
  const std::string& path = files[(choice & 0x7F) % std::size(files)];
  fake.files.addFile(path, input.rest());
  if (path.ends_with("pmail.cfg"))
    static_cast<void>(readPmailCfg(fake.files, fake.location, fake.trace));
  else
    readProfileSettings(fake.files, fake.nls, fake.trace, fake.location, fake.mailbox);
  return 0;
}
