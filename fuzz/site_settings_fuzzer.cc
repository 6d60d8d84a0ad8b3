// The site's settings "pmsystem.ini" beside the program.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_run.h"
#include "mailbox/settings_lines.h"
#include "mailbox/site_settings.h"

using namespace tessaryn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  fuzz::FuzzRun fake(input.byte() & 1);
  const std::string text = input.rest();
  fake.files.addFile(fake.location.programDirectory + "pmsystem.ini", text);
  readSiteSettings(fake.files, fake.nls, fake.trace, fake.location, fake.mailbox);
  // The line parser on its own, on the whole text as one line.
  if (auto setting = parseSetting(text, fake.nls)) {
    if (setting->line.find_first_of(" \t") != std::string::npos) __builtin_trap();
  }
  return 0;
}
