#pragma once
// The noticeboard steps of the main sequence: the user's switch files before
// the heading, the server that holds the noticeboards, and the check itself
// after it.

#include <optional>
#include <string>
#include <string_view>

#include "netware/netware.h"
#include "nls/nls.h"
#include "noticeboards/read_status_file.h"
#include "noticeboards/selection.h"
#include "noticeboards/tree_scan.h"
#include "platform/file_system.h"
#include "services/diagnostics.h"
#include "services/options.h"
#include "services/trace.h"

namespace tessaryn {

// "nb.off" (unless -y) and "nb.on" (unless -y already selected noticeboards)
// from the home mailbox, into the selection.
void readSwitchFiles(platform::FileSystem& files, std::string_view homeMailbox, bool markRead,
                     Selection& selection);

// One line on the standard error when the home mailbox is there but cannot
// be listed, or when its "NB.PM#" is there but could not be read into
// `readStatus` (none: the read status was not loaded). A mailbox or read
// status that is not there is no fault.
void reportUnreadableMailbox(platform::FileSystem& files, Diagnostics& diagnostics,
                             std::string_view homeMailbox, const ReadStatusList* readStatus);

// One line on the standard error when the noticeboard root, whose "nb.id"
// did not open for `openFailure`, is not there (a drive it names among it)
// or cannot be read. A root without "nb.id" holds no noticeboards, as the
// summary says: no fault.
void reportUnreadableRoot(platform::FileSystem& files, Diagnostics& diagnostics,
                          std::string_view root, const platform::HostFailure& openFailure);

// The server named by a true name of the form \\SERVER\...; empty for any
// other form.
std::string serverOfTrueName(std::string_view trueName);
// The file server that holds the noticeboard root; empty when the root is
// empty, cannot be resolved or is not on a file server.
std::string noticeboardServerOf(NetWare& netware, std::string_view root);

// What the check found, and what became of the read status.
struct NoticeboardCheck {
  NoticeboardSummary summary;
  // Set when -y wrote the read status back (something was counted outside
  // the expiry mode, and the user has a home mailbox).
  std::optional<SaveResult> readStatusSave;
};

// The scan of `root` and its summary; with -y and something found, the
// read-status file is written back into the `store`'s home mailbox (what it holds on
// disk then, with this run's marks; its `readStatus` becomes what was written). Without one
// (`homeMailbox` none: no directory could be established) nothing is
// written, and the trace says so.
// Where -y writes the read status back, and what the save works through.
struct ReadStatusStore {
  platform::FileSystem& files;
  NetWare& netware;
  const Nls& nls;
  Trace& trace;
  std::optional<std::string_view> homeMailbox;
  ReadStatusList& readStatus;
};
NoticeboardCheck checkNoticeboardTree(NoticeboardScan& scan, std::string_view root,
                                      const Options& options, const ReadStatusStore& store);

}  // namespace tessaryn
