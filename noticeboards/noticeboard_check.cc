#include "noticeboards/noticeboard_check.h"

#include "platform/open_file.h"

namespace tessaryn {

namespace {

bool isMissing(dos::DosError error) {
  return error == dos::kFileNotFound || error == dos::kPathNotFound;
}

}  // namespace

void readSwitchFiles(platform::FileSystem& files, std::string_view homeMailbox, bool markRead,
                     Selection& selection) {
  const std::string home(homeMailbox);
  // With -y the user asks for everything checked to be marked read, so the
  // noticeboards switched off stay in the check.
  // A switch file missing from the mailbox's listing, where a settings file
  // missing before had it listed, is not asked for again.
  const std::string off = home + "\\nb.off", on = home + "\\nb.on";
  if (!markRead && !files.missingFromKeptListing(off)) selection.readOffFile(files, off);
  if ((!markRead || selection.empty()) && !files.missingFromKeptListing(on)) {
    // A missing "nb.on" says nothing.
    static_cast<void>(selection.readSelectFile(files, on));
  }
}

void reportUnreadableMailbox(platform::FileSystem& files, Diagnostics& diagnostics,
                             std::string_view homeMailbox, const ReadStatusList* readStatus) {
  const std::string home(homeMailbox);
  if (reportUnlistableDirectory(files, diagnostics, "cannot read the mailbox", home)) return;
  if (!readStatus || !readStatus->fileUnread()) return;
  // The file is asked again for the host's reason. One that opens now (a
  // read that failed on the way, a lock that was not had) says nothing,
  // unless the load could not open it for want of a handle or memory.
  const std::string path = home + "\\NB.PM#";
  platform::OpenFile file;
  const dos::DosError error = platform::openFile(files, path, platform::FileAccess::Read,
                                                 platform::FileSharing::DenyNone, file);
  if (error != dos::kSuccess && !isMissing(error))
    diagnostics.reportFailure("cannot read the read status " + path, error);
  else if (dos::isShortage(readStatus->unreadError()))
    diagnostics.reportFailure("cannot read the read status " + path, readStatus->unreadError());
}

void reportUnreadableRoot(platform::FileSystem& files, Diagnostics& diagnostics,
                          std::string_view root, const platform::HostFailure& openFailure) {
  const std::string what = "noticeboard root " + std::string(root);
  // "nb.id" is there but could not be read (no right to, held by another program).
  if (!isMissing(openFailure.dosError)) {
    diagnostics.reportFailure(what, openFailure);
    return;
  }
  dos::DosError error = dos::kSuccess;
  if (!files.findFirst(std::string(root) + "\\*.*", platform::attribute::kAll, error) &&
      error != dos::kNoMoreFiles && error != dos::kFileNotFound)
    diagnostics.reportFailure(what, error);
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
                                      const Options& options, const ReadStatusStore& store) {
  NoticeboardCheck check{scan.runNoticeboardSummary(root), std::nullopt};
  // An expiry run never loads the read status, so what it marked must not
  // replace the user's file.
  if (check.summary.count > 0 && options.markRead && !options.expiryMode) {
    if (store.homeMailbox)
      check.readStatusSave = saveReadStatus(store.files, store.netware, store.nls, store.trace,
                                            *store.homeMailbox, store.readStatus);
    else
      store.trace.line("# no mailbox: NB.PM# not saved");
  }
  return check;
}

}  // namespace tessaryn
