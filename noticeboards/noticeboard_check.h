#pragma once
// The noticeboard steps of the main sequence, one call each: the user's
// switch files and read status before the heading, the server that holds
// the noticeboards, and the check itself after it.

#include <string>
#include <string_view>

#include "driver/run.h"
#include "noticeboards/read_status.h"
#include "noticeboards/selection.h"

namespace tessaryn {

// Outside the expiry mode: "nb.off" (unless -y) and "nb.on" (unless -y
// already selected noticeboards) from the home mailbox, then the read-status
// file, unless "nb.off" switched the noticeboards off.
void readSwitchFiles(Run& run, Selection& selection, ReadStatusList& readStatus);

// The server named by a true name of the form \\SERVER\...; empty for any
// other form.
std::string serverOfTrueName(std::string_view trueName);
// The file server that holds the noticeboard root; empty when the root is
// empty, cannot be resolved or is not on a file server.
std::string noticeboardServerOf(Run& run);

// The scan and its summary (which set the count); with -y and something
// found, the read-status file is written back.
void checkNoticeboardTree(Run& run, const Selection& selection, ReadStatusList& readStatus);

}  // namespace tessaryn
