#include "noticeboards/tree_scan.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "messages/header_read_ahead.h"
#include "messages/message_info.h"
#include "netware/hex_forms.h"
#include "noticeboards/descriptor.h"
#include "noticeboards/expiry.h"
#include "platform/open_file.h"
#include "services/text.h"

namespace tessaryn {

namespace {

constexpr int kMaxCount = 99;
// An nb.id larger than this is read by the walk itself, not ahead of it.
constexpr std::size_t kDescriptorLimit = 16384;

// Counters are 16-bit; past 32767 they stay at 32767 rather than turn negative.
void addCount(std::int16_t& counter, int amount) {
  counter = static_cast<std::int16_t>(std::clamp(counter + amount, -32768, 32767));
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The base name (before the last ".") padded on the left with "0" to 8
// characters; a longer base name keeps its first 8.
std::string paddedBaseName(std::string_view fileName) {
  std::string_view base = fileName.substr(0, fileName.rfind('.'));
  base = base.substr(0, 8);
  return std::string(8 - base.size(), '0') + std::string(base);
}

std::string_view extensionOf(std::string_view fileName) {
  std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : fileName.substr(dot + 1);
}

}  // namespace

std::uint32_t messageIdOf(std::string_view fileName) {
  std::uint32_t id = 0;
  for (char c : paddedBaseName(fileName)) {
    int digit = hexValue(c);
    if (digit < 0) break;
    id = id << 4 | static_cast<std::uint32_t>(digit);
  }
  return id;
}

struct NoticeboardScan::Noticeboard {
  std::string directory;
  std::string shortName, longName, fullName;
  std::int16_t expiryDays = -1;
  std::int16_t effectiveExpiry = 0;  // the age limit when the expiry check is on, else 0
  std::uint32_t key = 0;
  std::optional<ReadStatusList::Node> readNode;
  std::int16_t own = 0, ownAll = 0, total = 0, totalAll = 0;
  // With -k the directory is held from before its nb.id is read: its
  // nb.id, its listing, the headers judged and the deletes are all of that
  // one directory (null when it could not be held, for `holdError`).
  std::unique_ptr<platform::HeldDirectory> held;
  dos::DosError holdError = dos::kSuccess;
  // Without it, the directory held to read what it lists: its messages are
  // read through the directory they were listed from.
  std::unique_ptr<platform::HeldDirectory> listed;
  platform::HeldDirectory& listing() const { return held ? *held : *listed; }
  // Whether -k may delete here: the held directory lies inside the held
  // root. Asked at the first expired message.
  std::optional<bool> removable;
};

ReadRecordKey NoticeboardScan::recordKeyOf(const Noticeboard& board) const {
  return ReadRecordKey{board.key, depth_, static_cast<std::uint8_t>(board.fullName.size())};
}

void NoticeboardScan::scanNoticeboard(std::string_view directory, std::string_view parentFullName,
                                      std::int16_t& total, std::int16_t& totalAll) {
  // A directory that another way led to already: its noticeboard and what
  // lies below it have been counted.
  platform::FileIdentity identity;
  const bool identified = files_.identify(directory, identity) == dos::kSuccess;
  if (identified && walked_.contains(identity)) {
    trace_.line(std::string("# ").append(directory).append(" walked already"));
    return;
  }
  ++depth_;
  const bool atRoot = depth_ == kRootDepth;
  Noticeboard board;
  board.directory = directory;
  if (atRoot) {
    board.longName = catalogue_.msg(75);
  } else {
    std::string upper = nls_.upperCase(directory);
    board.shortName = upper.substr(upper.rfind('\\') + 1);
    board.longName = board.shortName;
  }

  if (options_.expiryMode && options_.killExpired) {
    board.holdError = files_.holdDirectory(directory, platform::HoldFor::Judging, board.held);
    if (atRoot) rootHeld_ = board.held.get();
  }
  const NoticeboardDescriptor descriptor = readDescriptor(
      files_, nls_, trace_, viewer_, options_.expiryMode, {directory, board.held.get()});
  if (!descriptor.opened) {
    if (atRoot) {
      board.total = -1;  // noticeboards not defined
      rootFailure_ = diagnostics_.reasons().failureFor(descriptor.openError);
    }
  } else if (descriptor.access) {
    if (descriptor.shortName) board.shortName = *descriptor.shortName;
    if (descriptor.longName) board.longName = *descriptor.longName;
    board.expiryDays = std::max<std::int16_t>(descriptor.expiryDays, 0);
    board.effectiveExpiry = options_.expiryCheck ? board.expiryDays : std::int16_t{0};
    if (atRoot) {
      rootName_ = board.shortName;
      board.shortName.clear();
    }
    board.fullName =
        cutTo(parentFullName.empty() ? board.shortName
                                     : std::string(parentFullName) + "." + board.shortName,
              kMaxText);
    const Unwanted unwanted = selection_.whyUnwanted(board.fullName, rootName_);
    if (unwanted == Unwanted::No) {
      board.key = nameKey(board.fullName);
      board.readNode = findReadRecord(readStatus_, recordKeyOf(board));
      if (identified) walked_.insert(identity);
      listNoticeboard(board);
      finishNoticeboard(board);
    } else if (hidden_) {
      hidden_({shownFullName(board.fullName), board.directory,
               unwanted == Unwanted::SwitchedOff ? HiddenBecause::SwitchedOff
                                                 : HiddenBecause::NotSelected});
    }
  } else if (hidden_) {
    const std::string shortName = descriptor.shortName.value_or(board.shortName);
    hidden_({shownFullName(parentFullName.empty() ? shortName
                                                  : std::string(parentFullName) + "." + shortName),
             board.directory, HiddenBecause::AccessList});
  }
  addCount(totalAll, board.totalAll);
  addCount(total, board.total);
  --depth_;
}

void NoticeboardScan::listNoticeboard(Noticeboard& board) {
  dos::DosError error = dos::kSuccess;
  if (!board.held)
    error = files_.holdDirectory(board.directory, platform::HoldFor::Reading, board.listed);
  std::unique_ptr<platform::DirectorySearch> search;
  if (!error) search = board.listing().findFirst("*.*", platform::attribute::kAll, error);
  if (!search) {
    // An empty or vanished directory has no messages; one that could not be
    // read (no right to, no handle or memory to be had) is not counted as
    // empty without a word.
    if (error != dos::kNoMoreFiles && error != dos::kFileNotFound && error != dos::kPathNotFound)
      diagnostics_.reportFailure(
          std::string("cannot read the noticeboard ").append(shownText(board.directory)), error);
    return;
  }
  platform::DirEntry entry;
  // The board's files come after its subdirectories; they are examined once
  // all are listed, so that a long read-status chain learns first which
  // identifiers it will be asked for.
  std::vector<platform::DirEntry> messages;
  while (search->next(entry)) {
    if (entry.attributes & platform::attribute::kDirectory) {
      if (entry.name == "." || entry.name == "..") continue;
      // The depth is 8 bits and 255 marks the root: a tree deeper than that
      // (a directory link that loops, say) is not followed further.
      if (static_cast<std::uint8_t>(depth_ + 1) == kRootDepth) {
        reportTooDeep(board.directory + "\\" + entry.name);
        continue;
      }
      scanNoticeboard(board.directory + "\\" + entry.name, board.fullName, board.total,
                      board.totalAll);
      if (options_.stopAtFirst && board.total > 0) return;
    } else if (!(entry.attributes & platform::attribute::kVolumeLabel)) {
      messages.push_back(std::move(entry));
    }
  }
  if (board.readNode && readStatus_.wantsExpectedIds(*board.readNode)) {
    std::vector<std::uint32_t> ids;
    ids.reserve(messages.size());
    for (const platform::DirEntry& message : messages)
      ids.push_back(messageIdOf(nls_.upperCase(message.name)));
    readStatus_.expect(*board.readNode, ids);
  }
  if (readAhead_) {
    std::vector<platform::DirEntry> read;
    for (const platform::DirEntry& message : messages)
      if (wantsHeader(board, message)) read.push_back(message);
    readAhead_->readAhead(board.listing(), read);
  }
  for (const platform::DirEntry& message : messages) {
    examineMessage(board, message);
    if (options_.stopAtFirst && board.own > 0) return;
  }
}

void NoticeboardScan::reportTooDeep(const std::string& directory) {
  dos::DosError error = dos::kSuccess;
  if (!files_.findFirst(directory + "\\nb.id", platform::attribute::kAll, error)) return;
  trace_.line("# " + directory + " deeper than 255 levels below the root: not read");
  if (tooDeepReported_) return;
  tooDeepReported_ = true;
  diagnostics_.report("noticeboard " + directory + " not read",
                      "it lies deeper than 255 levels below the root");
}

bool NoticeboardScan::wantsHeader(const Noticeboard& board, const platform::DirEntry& entry) const {
  if (entry.attributes & (platform::attribute::kDirectory | platform::attribute::kVolumeLabel |
                          platform::attribute::kDevice))
    return false;
  if (entry.size == 0 || !(options_.messageInfo || options_.expiryCheck)) return false;
  const std::string name = nls_.upperCase(entry.name);
  if (extensionOf(name) != "CNB") return false;
  // Without -y (no read-ahead with it) the check marks nothing.
  std::optional<ReadStatusList::Node> node = board.readNode;
  return !checkRead(readStatus_, node, messageIdOf(name), recordKeyOf(board), false);
}

void NoticeboardScan::examineMessage(Noticeboard& board, const platform::DirEntry& entry) {
  // Listings on the DOS file systems are upper case; a host listing may not be.
  const std::string name = nls_.upperCase(entry.name);
  if (extensionOf(name) != "CNB" || (entry.attributes & platform::attribute::kDevice)) return;
  if (entry.size == 0) {
    // An empty message file is no message; in the expiry mode it counts as
    // expired (and -k removes it). No header was read: its lines are empty.
    if (options_.expiryMode) countMessage(board, entry, HeaderSummary{}, JudgedFile{});
    return;
  }
  const std::uint32_t id = messageIdOf(name);
  // Built only for the trace: this runs for every message of the tree.
  if (trace_.on()) trace_.text("# >" + paddedBaseName(name) + " ");
  addCount(board.ownAll, 1);
  if (checkRead(readStatus_, board.readNode, id, recordKeyOf(board), options_.markRead)) {
    trace_.text("read");
    trace_.endLine();
    return;
  }
  trace_.text("unread ");
  HeaderSummary summary;
  // -k deletes only the file whose header it judged.
  JudgedFile judged;
  if (board.held && (options_.messageInfo || options_.expiryCheck)) {
    platform::FileHandle handle = -1;
    judged = openJudged(board, entry, handle);
    if (judged.error == dos::kSuccess) {
      platform::OpenFile file(files_, handle);
      summary = readHeaderSummaryOf(file, HeaderReading{nls_, decoding_, trace_, options_});
    }
  } else if (options_.messageInfo || options_.expiryCheck) {
    summary = readListedHeaderSummary(readAhead_.get(), board.listing(), entry, files_,
                                      HeaderReading{nls_, decoding_, trace_, options_});
  }
  if (!options_.expiryCheck || countedByExpiry(board, entry, summary))
    countMessage(board, entry, summary, judged);
  trace_.endLine();
}

bool NoticeboardScan::countedByExpiry(const Noticeboard& board, const platform::DirEntry& entry,
                                      const HeaderSummary& summary) {
  ExpiryFacts facts;
  facts.todayDayNumber = options_.todayDayNumber;
  facts.nowPacked = nowPacked_;
  facts.expiryDay = summary.expiryDay;
  facts.fileTime = entry.packedTime;
  facts.noticeboardExpiry = board.effectiveExpiry;
  const ExpiryDecision decision = decideExpiry(facts);
  if (decision.age) trace_.text("old=" + std::to_string(*decision.age));
  return countedByExpiryCheck(decision, options_.expiryMode);
}

// The identity is the open's own, never the listing's: a share mounted
// through FUSE may number one file differently for two spellings of its
// name, and the delete's check looks the name up as the open does.
NoticeboardScan::JudgedFile NoticeboardScan::openJudged(Noticeboard& board,
                                                        const platform::DirEntry& entry,
                                                        platform::FileHandle& handle) {
  JudgedFile judged;
  judged.opened = true;
  judged.error = board.held->open(entry.name, handle, judged.identity);
  return judged;
}

NoticeboardScan::JudgedFile NoticeboardScan::identifyJudged(Noticeboard& board,
                                                            const platform::DirEntry& entry) {
  platform::FileHandle handle = -1;
  JudgedFile judged = openJudged(board, entry, handle);
  if (judged.error != dos::kSuccess) return judged;
  platform::OpenFile closing(files_, handle);
  // The listing judged it: a file moved onto its name since (a fresh message
  // over an empty one, say) has its own size, and is not the one judged.
  std::int64_t size = 0;
  judged.error = files_.seek(handle, 0, platform::SeekOrigin::End, size);
  judged.replaced = judged.error == dos::kSuccess && size != entry.size;
  return judged;
}

void NoticeboardScan::countMessage(Noticeboard& board, const platform::DirEntry& entry,
                                   const HeaderSummary& summary, const JudgedFile& judged) {
  if (options_.messageInfo) printMessageInfo(out_, options_, summary);
  addCount(board.own, 1);
  if (options_.expiryMode && options_.killExpired) removeExpired(board, entry, judged);
}

void NoticeboardScan::removeExpired(Noticeboard& board, const platform::DirEntry& entry,
                                    const JudgedFile& judged) {
  if (!board.removable) {
    bool inside = false;
    dos::DosError error = board.holdError;
    if (error == dos::kSuccess && board.held && rootHeld_)
      error = board.held->liesInside(*rootHeld_, inside);
    else if (error == dos::kSuccess)
      error = dos::kPathNotFound;  // the root, or this directory, went before it was held
    board.removable = error == dos::kSuccess && inside;
    const std::string what = "cannot delete the expired messages in " + board.directory;
    if (error != dos::kSuccess)
      diagnostics_.reportFailure(what, error);
    else if (!inside)
      diagnostics_.report(what, "the directory lies outside the noticeboard root");
  }
  // Removed once; a file that cannot be removed (read-only, in use, not
  // opened to be judged) stays counted, and the standard error says why. A
  // file that another has replaced since it was judged is not the message
  // judged: it stays, and the standard error says so too.
  if (!*board.removable) return;
  const std::string what =
      "cannot delete the expired message " + board.directory + "\\" + entry.name;
  const JudgedFile file = judged.opened ? judged : identifyJudged(board, entry);
  if (file.error != dos::kSuccess) {
    diagnostics_.reportFailure(what, file.error);
    return;
  }
  const dos::DosError error =
      file.replaced ? dos::kFileNotFound : board.held->erase(entry.name, file.identity);
  if (error == dos::kFileNotFound)
    diagnostics_.report(what, "it was replaced or removed after it was judged");
  else if (error != dos::kSuccess)
    diagnostics_.reportFailure(what, error);
}

void NoticeboardScan::finishNoticeboard(Noticeboard& board) {
  addCount(board.total, board.own);
  addCount(board.totalAll, board.ownAll);
  if (options_.stopAtFirst && board.totalAll > 0) return;

  const int displayLevel = depth_ == kRootDepth ? -1 : depth_;
  std::string displayName;
  if (board.fullName.empty())
    displayName = rootName_.empty() ? catalogue_.msg(75) : rootName_;
  else
    displayName = rootName_.empty() ? board.fullName : rootName_ + "." + board.fullName;
  displayName = cutTo(displayName, kMaxText);

  // The deepest listed noticeboards show the counts of their whole subtree.
  if (displayLevel == options_.detailLevel - 1) {
    board.own = board.total;
    board.ownAll = board.totalAll;
  }
  if (trace_.on())
    trace_.line("# total=" + std::to_string(board.total) + ",own=" + std::to_string(board.own) +
                ",ownall=" + std::to_string(board.ownAll) + ",level=" + std::to_string(depth_) +
                ",secret=" + hexLong(board.key) + ",name=" + displayName +
                ",Exp=" + std::to_string(board.expiryDays));

  if (board.own <= 0 || options_.detailLevel <= displayLevel || options_.noDetail) return;
  std::string line = padLeft(std::to_string(board.own), 5);
  if (options_.showAllInDetail)
    line += "/" + padRight(std::to_string(board.ownAll), 5) + " ";
  else
    line += "  ";
  // The names come from nb.id and the directories' names: they reach the
  // terminal without its control characters.
  line += shownText(options_.longNames ? board.longName : displayName);
  if (options_.messageInfo) out_.outputRule();
  out_.outputLine(line);
  if (options_.messageInfo) out_.outputLine(" ");
}

NoticeboardSummary NoticeboardScan::runNoticeboardSummary(std::string_view root) {
  rootName_.clear();
  rootHeld_ = nullptr;
  walked_.clear();
  rootFailure_ = {};
  std::int16_t count = 0;
  std::int16_t allMessages = 0;
  if (options_.messageInfo || options_.expiryCheck)
    readAhead_ = startHeaderReadAhead(files_, options_, trace_);
  // The directories and their nb.id read ahead of the walk; not for -k,
  // which holds each directory it deletes in from before its nb.id is read.
  std::unique_ptr<platform::WalkAhead> walkAhead;
  if (!(options_.expiryMode && options_.killExpired))
    walkAhead = files_.startWalkAhead(root, {"nb.id", kDescriptorLimit});
  scanNoticeboard(root, "", count, allMessages);
  rootHeld_ = nullptr;  // it went with the root's noticeboard
  readAhead_.reset();   // its threads end with the walk
  walkAhead.reset();
  printSummary(count, allMessages);
  return NoticeboardSummary{std::min<std::int16_t>(count, kMaxCount), rootFailure_};
}

std::string NoticeboardScan::shownFullName(std::string_view fullName) const {
  if (rootName_.empty()) return std::string(fullName);
  return fullName.empty() ? rootName_ : rootName_ + "." + std::string(fullName);
}

void NoticeboardScan::printSummary(std::int16_t count, std::int16_t allMessages) {
  if (options_.stopAtFirst && count > 0) {
    out_.outputLine(catalogue_.msg(85));
    return;
  }
  if (count < 0) {
    out_.outputLine(catalogue_.msg(81));
    return;
  }
  std::string line;
  if (count > 0)
    line = substitute(catalogue_.msg(options_.expiryMode ? 78 : 76), count);
  else
    line = catalogue_.msg(options_.expiryMode ? 79 : 77);
  line = substitute(line, allMessages);
  if (!options_.showAllInTotal) line.resize(std::min(line.size(), line.find(';')));
  if (options_.noTotal || (count == 0 && options_.silentIfNone)) return;
  out_.outputLine(" ");
  out_.outputLine(line);
}

}  // namespace tessaryn
