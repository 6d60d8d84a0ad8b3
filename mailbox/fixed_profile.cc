#include "mailbox/fixed_profile.h"

#include "driver/text.h"
#include "mailbox/fixed_layout.h"

namespace tessaryn {

FixedProfile readFixedProfile(platform::FileSystem& files, platform::FileHandle file,
                              const FixedProfileLayout& layout) {
  auto field = [&](std::int64_t offset, std::size_t width) {
    return removeBlanks(cutTo(readTextAt(files, file, offset), width));
  };
  FixedProfile profile;
  profile.homeMailbox = field(layout.homeMailbox, 79);
  profile.mhsMailboxName = field(layout.mhsMailboxName, 12);
  profile.mhsApplicationDir = field(layout.mhsApplicationDir, 12);
  profile.mhsAddress = field(layout.mhsAddress, 48);
  auto flag = readByteAt(files, file, layout.scanMhsApplicationDir);
  profile.scanMhsApplicationDir = flag && *flag != 0;
  return profile;
}

}  // namespace tessaryn
