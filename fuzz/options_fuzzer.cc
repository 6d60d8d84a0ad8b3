// The option file and the command line, in each run mode. The first byte
// chooses the mode (the name the program is started under); then come the
// option file up to a NUL, then the parameters, separated by NULs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/options_reader.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_run.h"
#include "noticeboards/selection.h"

using namespace tessaryn;

namespace {

constexpr std::size_t kMaxParameters = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choice = input.byte();
  const char* names[] = {"TESSARYN", "SKELMOR", "QUELP", "VORLUND", "TESSARY", "OTHER"};
  const std::string name = names[(choice & 0x7F) % std::size(names)];
  fuzz::FuzzRun fake(choice & 0x80);
  fake.system.variables["PMUSER"] = "john";
  fake.files.addFile("C:\\PM\\" + name + ".CFG", input.text('\0'));
  fake.files.addFile("C:\\PM\\LIST", "news\r\nstaff.");
  std::vector<std::string> parameters;
  while (!input.empty() && parameters.size() < kMaxParameters)
    parameters.push_back(input.text('\0'));
  fake.startAs("C:\\PM\\" + name + ".EXE", parameters);
  Selection selection(fake.nls, fake.trace);
  // A run that ends here (usage screen, version, illegal user) says so in
  // the value read.
  static_cast<void>(
      readOptions(fake.services(), fake.screen(), fake.location, "", fake.options, selection));
  return 0;
}
