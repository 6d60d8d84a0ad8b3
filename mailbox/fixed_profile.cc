/*
 * Fills a profile from an open file, with the layout alone deciding where each field lies.
 */
#include "mailbox/fixed_profile.h"

#include "mailbox/fixed_layout.h"
#include "mailbox/mailbox_settings.h"
#include "services/text.h"

namespace tessaryn {

FixedProfile readFixedProfile(platform::OpenFile& file, const FixedProfileLayout& layout) {
  // The cut comes before the blanks go, so blanks use up width: at width 5, "ab cdef" becomes
  // "abcd".
  auto field = [&](std::int64_t offset, std::size_t width) {
    return removeBlanks(cutTo(readTextAt(file, offset), width));
  };
  FixedProfile profile;
  profile.homeMailbox = field(layout.homeMailbox, 79);
  profile.mhsMailboxName = field(layout.mhsMailboxName, kMaxMhsName);
  profile.mhsApplicationDir = field(layout.mhsApplicationDir, kMaxMhsName);
  profile.mhsAddress = field(layout.mhsAddress, kMaxMhsAddress);
  auto flag = readByteAt(file, layout.scanMhsApplicationDir);
  // A missing byte counts as no.
  profile.scanMhsApplicationDir = flag && *flag != 0;
  return profile;
}

}  // namespace tessaryn
