#include "noticeboards/noticeboard_check.h"

namespace tessaryn {

void readSwitchFiles(platform::FileSystem& files, std::string_view homeMailbox, bool markRead,
                     Selection& selection) {
  const std::string home(homeMailbox);
  // With -y the user asks for everything checked to be marked read, so the
  // noticeboards switched off stay in the check.
  if (!markRead) selection.readOffFile(files, home + "\\nb.off");
  if (!markRead || selection.empty()) {
    // A missing "nb.on" says nothing.
    static_cast<void>(selection.readSelectFile(files, home + "\\nb.on"));
  }
}

std::string serverOfTrueName(std::string_view trueName) {
  if (!trueName.starts_with("\\\\")) return {};
  std::string_view rest = trueName.substr(2);
  return std::string(rest.substr(0, rest.find('\\')));
}

std::string noticeboardServerOf(NetWare& netware, std::string_view root) {
  // An empty root gets its default only when the scan starts.
  if (root.empty()) return {};
  return serverOfTrueName(netware.canonicalPath(root));
}

NoticeboardCheck checkNoticeboardTree(NoticeboardScan& scan, std::string_view root,
                                      const Options& options, platform::FileSystem& files,
                                      NetWare& netware, const Nls& nls, Trace& trace,
                                      std::optional<std::string_view> homeMailbox,
                                      const ReadStatusList& readStatus) {
  NoticeboardCheck check{scan.runNoticeboardSummary(root), std::nullopt};
  // An expiry run never loads the read status, so what it marked must not
  // replace the user's file.
  if (check.summary.count > 0 && options.markRead && !options.expiryMode) {
    if (homeMailbox)
      check.readStatusSave = saveReadStatus(files, netware, nls, trace, *homeMailbox, readStatus);
    else
      trace.line("# no mailbox: NB.PM# not saved");
  }
  return check;
}

}  // namespace tessaryn
