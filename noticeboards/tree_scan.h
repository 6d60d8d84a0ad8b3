#pragma once
// The noticeboard tree scan: a depth-first walk of the noticeboards below the
// noticeboard root, counting for the user the messages that are new or
// unread, with one detail line per noticeboard down to the level of -l and a
// summary line at the end.
//
// A directory is a noticeboard when its "nb.id" opens; a noticeboard the user
// may not see, or that the selection does not want, is skipped together with
// everything below it. A message is a ".CNB" file of non-zero size (a file:
// a FIFO, socket or device by that name is none); its identifier is its
// hexadecimal base name.
//
// Each directory is walked once a run, however many ways (directory links)
// lead to it: a way to one walked already is skipped and traced, so the
// counts are those of the real directories, and links cannot make the walk
// longer than the tree. -k decides and deletes through what it listed: the
// root is held open (FileSystem::holdDirectory) from before its nb.id is
// read, and so is each noticeboard's directory; its nb.id, its listing, the
// headers judged and the deletes all go through that one held directory,
// never by a path that may lead elsewhere by then, and a file is deleted
// only while it is still the file whose header was judged. Without -k a
// board's directory is held to read what it lists, and its messages are
// opened through it by the names the listing gave. It deletes only in
// directories that lie inside the held root where the host keeps them; an
// expired message elsewhere (reached through a link) stays counted and
// listed, and the standard error says so once for its noticeboard.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "messages/header_decoding.h"
#include "messages/header_summary.h"
#include "nls/nls.h"
#include "noticeboards/descriptor.h"
#include "noticeboards/read_status.h"
#include "noticeboards/selection.h"
#include "platform/file_system.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/diagnostics.h"
#include "services/options.h"
#include "services/run_services.h"
#include "services/trace.h"

namespace tessaryn {

// The identifier of a message file: its base name padded on the left with
// "0" to 8 characters and read as hexadecimal digits ("0"-"9", "A"-"F") up
// to the first other character. 1A2B3C4D.CNB gives 1A2B3C4Dh, MSG1.CNB 0.
std::uint32_t messageIdOf(std::string_view fileName);

// What a scan found.
struct NoticeboardSummary {
  std::int16_t count = 0;  // the messages counted, at most 99; -1 when the root is no noticeboard
  // Why the root's "nb.id" did not open, as the host said it then.
  platform::HostFailure rootFailure;
};

// A noticeboard the scan leaves out, with everything below it, and why.
enum class HiddenBecause { AccessList, SwitchedOff, NotSelected };
struct HiddenNoticeboard {
  std::string fullName;  // dotted, the root's short name first
  std::string directory;
  HiddenBecause why = HiddenBecause::AccessList;
};
using HiddenNoticeboards = std::function<void(const HiddenNoticeboard&)>;

// Whom the scan counts for: the user viewing the boards, the boards the
// options and switch files select, what the user has read (where -y records
// what the scan counts), and the run's start as a DOS date-time, which
// message ages are counted to.
struct NoticeboardReader {
  const NoticeboardViewer& viewer;
  const Selection& selection;
  ReadStatusList& readStatus;
  std::uint32_t nowPacked = 0;
};

class NoticeboardScan {
 public:
  // The scan prints on `screen` and reads the tree through `run`'s file
  // system for the `reader`. Message headers are read (with -i, -g and the
  // expiry check) through `decoding`. In the expiry mode -k removes the
  // expired messages. What the output cannot show (a message that could not
  // be removed, or that -k must leave) goes to `run`'s diagnostics.
  NoticeboardScan(const RunServices& run, const Screen& screen, const Options& options,
                  const NoticeboardReader& reader, HeaderDecoding& decoding)
      : files_(run.platform.files),
        nls_(run.nls),
        catalogue_(screen.catalogue),
        out_(screen.out),
        trace_(run.trace),
        diagnostics_(run.diagnostics),
        options_(options),
        viewer_(reader.viewer),
        selection_(reader.selection),
        readStatus_(reader.readStatus),
        decoding_(decoding),
        nowPacked_(reader.nowPacked) {}

  // Tells `hidden` of each noticeboard the scan leaves out from here on.
  void tellHidden(HiddenNoticeboards hidden) { hidden_ = std::move(hidden); }

  // Scans the tree below `root` and prints the summary.
  NoticeboardSummary runNoticeboardSummary(std::string_view root);

  // Visits the noticeboard in `directory` and everything below it, adding
  // the subtree's counted messages to `total` and all its messages to
  // `totalAll`. `parentFullName` is the parent's dotted name, without the
  // root's short name.
  void scanNoticeboard(std::string_view directory, std::string_view parentFullName,
                       std::int16_t& total, std::int16_t& totalAll);

 private:
  struct Noticeboard;

  void listNoticeboard(Noticeboard& board);
  // A directory below the deepest level the read status can hold: when it is
  // a noticeboard, the trace names it, and the first of a run gets a line on
  // the standard error.
  void reportTooDeep(const std::string& directory);
  // Whether the entry is a message whose header the scan will read.
  bool wantsHeader(const Noticeboard& board, const platform::DirEntry& entry) const;
  void examineMessage(Noticeboard& board, const platform::DirEntry& entry);
  bool countedByExpiry(const Noticeboard& board, const platform::DirEntry& entry,
                       const HeaderSummary& summary);
  // The file a message's header was read from, opened through the board's
  // held directory: -k deletes it only while that name is still this file.
  struct JudgedFile {
    bool opened = false;                  // false: judged by its listing alone
    dos::DosError error = dos::kSuccess;  // of the open
    platform::FileIdentity identity;      // as the held directory's open took it
    bool replaced = false;                // opened, but not of the listed size: another file since
  };
  JudgedFile openJudged(Noticeboard& board, const platform::DirEntry& entry,
                        platform::FileHandle& handle);
  // A file judged by its listing alone, opened for its identity and closed;
  // `replaced` when what the name opens now is not of the size listed.
  JudgedFile identifyJudged(Noticeboard& board, const platform::DirEntry& entry);
  void countMessage(Noticeboard& board, const platform::DirEntry& entry,
                    const HeaderSummary& summary, const JudgedFile& judged);
  void removeExpired(Noticeboard& board, const platform::DirEntry& entry, const JudgedFile& judged);
  void finishNoticeboard(Noticeboard& board);
  void printSummary(std::int16_t count, std::int16_t allMessages);
  // What the board's records in the read status are found by, at the
  // scan's depth.
  ReadRecordKey recordKeyOf(const Noticeboard& board) const;
  // A full name as the detail lines show it: the root's short name first.
  std::string shownFullName(std::string_view fullName) const;

  platform::FileSystem& files_;
  const Nls& nls_;
  const Catalogue& catalogue_;
  ConsoleOutput& out_;
  Trace& trace_;
  Diagnostics& diagnostics_;
  const Options& options_;
  const NoticeboardViewer& viewer_;
  const Selection& selection_;
  ReadStatusList& readStatus_;
  HeaderDecoding& decoding_;
  const std::uint32_t nowPacked_;
  // 8 bits, as the read-status records hold it: the root is at 255, its
  // subdirectories at 0, theirs at 1, and so on.
  std::uint8_t depth_ = 254;
  std::string rootName_;
  // The root held by its noticeboard (with -k), while the walk lasts.
  platform::HeldDirectory* rootHeld_ = nullptr;
  std::set<platform::FileIdentity> walked_;  // the directories listed so far
  platform::HostFailure rootFailure_;
  bool tooDeepReported_ = false;
  // Reads the headers of a board's messages ahead, for a walk that reads
  // them (startHeaderReadAhead); null otherwise.
  std::unique_ptr<platform::ReadAhead> readAhead_;
  HiddenNoticeboards hidden_;
};

}  // namespace tessaryn
