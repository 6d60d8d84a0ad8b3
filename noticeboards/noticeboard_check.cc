#include "noticeboards/noticeboard_check.h"

#include "noticeboards/tree_scan.h"

namespace tessaryn {

void readSwitchFiles(Run& run, Selection& selection, ReadStatusList& readStatus) {
  const std::string& home = run.mailbox.homeMailbox;
  const bool markRead = run.options.markRead;
  // With -y the user asks for everything checked to be marked read, so the
  // noticeboards switched off stay in the check.
  if (!markRead) selection.readOffFile(home + "\\nb.off");
  if (!markRead || selection.empty()) selection.readSelectFile(home + "\\nb.on", true);
  if (!selection.rootSwitchedOff()) loadReadStatus(run, readStatus);
}

std::string serverOfTrueName(std::string_view trueName) {
  if (!trueName.starts_with("\\\\")) return {};
  std::string_view rest = trueName.substr(2);
  return std::string(rest.substr(0, rest.find('\\')));
}

std::string noticeboardServerOf(Run& run) {
  // An empty root gets its default only when the scan starts.
  if (run.options.noticeboardRoot.empty()) return {};
  return serverOfTrueName(run.netware.canonicalPath(run.options.noticeboardRoot));
}

void checkNoticeboardTree(Run& run, const Selection& selection, ReadStatusList& readStatus) {
  runNoticeboardSummary(run, selection, readStatus);
  // An expiry run never loads the read status, so what it marked must not
  // replace the user's file.
  if (run.state.messageCount > 0 && run.options.markRead && !run.options.expiryMode)
    saveReadStatus(run, readStatus);
}

}  // namespace tessaryn
