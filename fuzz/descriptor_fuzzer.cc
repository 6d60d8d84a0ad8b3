// The noticeboard descriptor "nb.id" as any user may write it.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_run.h"
#include "noticeboards/descriptor.h"

using namespace tessaryn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choices = input.byte();
  fuzz::FuzzRun fake(choices & 1);
  fake.files.addFile("C:\\NB\\SUB\\nb.id", input.rest());
  NoticeboardViewer viewer;
  viewer.userName = "JOHN";
  viewer.supervisorEquivalent = choices & 4;
  // Every other group name is one the user belongs to.
  viewer.isMember = [](std::string_view group) { return group.size() % 2 == 0; };
  NoticeboardDescriptor descriptor =
      readDescriptor(fake.files, fake.nls, fake.trace, viewer, choices & 2, {"C:\\NB\\SUB"});
  if (!descriptor.opened) __builtin_trap();
  return 0;
}
