/*
 * Counts the messages in a user's mailbox and, where MHS is enabled, in his MHS directories, then
 * prints a total line. countMailbox picks the directories, scanDirectory lists one, and countFile
 * decides on one file; a single count is passed by reference through all three. Headers are read
 * when message information or the expiry check asks for them. The set of searches already made
 * belongs to the object, so it carries over from one countMailbox call to the next. countedMailbox
 * separately folds the result into a 16-bit count.
 */
#include "mailbox/new_mail_scan.h"

#include <memory>
#include <vector>

#include "services/text.h"
#include "mailbox/pegasus_mail_object.h"
#include "messages/header_read_ahead.h"
#include "messages/header_summary.h"
#include "messages/message_info.h"

namespace tessaryn {

namespace {

constexpr std::string_view kNewMailPattern = "*.cnm";
constexpr std::string_view kMhsPattern = "*.";  // MHS message files have no extension
constexpr std::string_view kDefaultMailVolume = "sys:";

// The summary lines: for one or more messages, then for none.
constexpr int kNewOrUnreadMessages = 83;
constexpr int kNewMessagesOnly = 86;  // -r, -mn: read and kept messages left out

}  // namespace

int NewMailScan::countMailbox(const MailboxSettings& mailbox, std::string_view serverName) {
  const std::string label =
      serverName.empty() ? "" : std::string("[").append(shownText(serverName)).append("]");
  const int base = options_.skipReadKept ? kNewMessagesOnly : kNewOrUnreadMessages;
  int count = 0;
  if (options_.messageInfo) out_.outputLine(" ");

  if (mailbox.inboxIsMailbox)
    scanDirectory(mailbox.inboxDir + "\\", kNewMailPattern, count);
  else
    trace_.line("# no mailbox in \"" + mailbox.inboxDir + "\": *.CNM not scanned");

  const PegasusMailObject pegasusMail = readPegasusMailObject(netware_, trace_);
  // The default keeps the volume from being empty, which back() below relies on. "sys:" gives
  // sys:mhs\mail..., while a name without a colon gets a backslash first.
  std::string volume = cutTo(
      pegasusMail.mailVolume.empty() ? kDefaultMailVolume : pegasusMail.mailVolume, kMaxMailVolume);
  if (volume.back() != ':') volume += "\\";
  if (!mailbox.mhsMailboxName.empty() && pegasusMail.mhsEnabled) {
    const std::string userDirectory = volume + "mhs\\mail\\users\\" + mailbox.mhsMailboxName + "\\";
    if (!mailbox.mhsApplicationDir.empty())
      scanDirectory(userDirectory + mailbox.mhsApplicationDir + "\\", kMhsPattern, count);
    // If the application directory is itself "mhs", both scans name the same directory, and
    // scanDirectory's check on true names keeps the second from counting it twice.
    if (mailbox.scanMhsApplicationDir) scanDirectory(userDirectory + "mhs\\", kMhsPattern, count);
  }

  if (options_.noTotal) return count;
  if (count > 0) {
    if (options_.messageInfo) out_.outputRule();
    out_.outputLine(substitute(catalogue_.msg(base) + " " + label, count));
  } else if (!options_.silentIfNone) {
    // The text for no messages follows its partner in the catalogue: 84 after 83, 87 after 86.
    out_.outputLine(catalogue_.msg(base + 1) + " " + label);
  }
  return count;
}

void NewMailScan::scanDirectory(std::string_view directory, std::string_view pattern, int& count) {
  const std::string upperDirectory = nls_.upperCase(directory);
  const std::string upperPattern = nls_.upperCase(pattern);
  trace_.line("# mail_path=" + upperDirectory + upperPattern);
  std::string trueName;
  // The pattern is part of the key, so one directory can still be searched for both patterns. When
  // no true name can be had, the scan goes ahead without this check.
  if (files_.trueName(directory, trueName) == dos::kSuccess &&
      !countedSearches_.insert(nls_.upperCase(trueName + "\\" + std::string(pattern))).second) {
    trace_.line("# " + trueName + " counted already");
    return;
  }
  // The messages are read through the directory they were listed from.
  std::unique_ptr<platform::HeldDirectory> mailbox;
  if (files_.holdDirectory(upperDirectory, platform::HoldFor::Reading, mailbox) != dos::kSuccess)
    return;
  dos::DosError error = dos::kSuccess;
  // Attributes 0: normal files, read-only ones included; no hidden or system
  // files, no directories.
  std::unique_ptr<platform::DirectorySearch> found = mailbox->findFirst(upperPattern, 0, error);
  if (!found) return;
  std::vector<platform::DirEntry> files;
  for (platform::DirEntry entry; found->next(entry);) {
    // Only files are mail: a FIFO, socket or device named like a message is
    // none, whatever size a listing gives it.
    if (entry.attributes & (platform::attribute::kVolumeLabel | platform::attribute::kDevice))
      continue;
    if (entry.size > 0) files.push_back(std::move(entry));
  }
  found.reset();
  // Declared after the held directory and so destroyed before it.
  std::unique_ptr<platform::ReadAhead> readAhead;
  if (options_.messageInfo || options_.expiryCheck) {
    readAhead = startHeaderReadAhead(files_, options_, trace_);
    if (readAhead) {
      std::vector<platform::DirEntry> read;
      // Leaves out the same files as countFile does, so no header is fetched that will not be
      // used.
      for (const platform::DirEntry& entry : files)
        if (!(options_.skipReadKept && entry.name.starts_with('!'))) read.push_back(entry);
      readAhead->readAhead(*mailbox, read);
    }
  }
  for (const platform::DirEntry& entry : files) countFile(*mailbox, entry, count, readAhead.get());
}

// A read and kept message is traced even when it is then left out of the count.
void NewMailScan::countFile(platform::HeldDirectory& mailbox, const platform::DirEntry& entry,
                            int& count, platform::ReadAhead* readAhead) {
  // Built only for the trace: this runs for every file of the directory.
  if (trace_.on()) trace_.line("# " + entry.name + " " + std::to_string(entry.size));
  if (options_.skipReadKept && entry.name.starts_with('!')) return;
  if (!options_.messageInfo && !options_.expiryCheck) {
    ++count;
    return;
  }
  const HeaderSummary summary = readListedHeaderSummary(
      readAhead, mailbox, entry, files_, HeaderReading{nls_, decoding_, trace_, options_});
  // A message that expires today is still counted.
  if (options_.expiryCheck && summary.expiryDay > 0 && options_.todayDayNumber > summary.expiryDay)
    return;
  // An expiry day of 0 or less never drops a message. With today as day 100, a message expiring on
  // day 99 does not get here, and one expiring on day 100 does.
  ++count;
  if (options_.messageInfo) printMessageInfo(out_, options_, summary);
}

// Adds one for the mailbox, however many messages it holds: 5 becomes 6, and -1 becomes 1. With no
// messages, even -1 is returned unchanged, and INT16_MAX stays put instead of wrapping.
std::int16_t countedMailbox(std::int16_t messageCount, int messagesCounted) {
  if (messagesCounted <= 0) return messageCount;
  if (messageCount < 0) messageCount = 0;
  return messageCount == INT16_MAX ? messageCount : static_cast<std::int16_t>(messageCount + 1);
}

}  // namespace tessaryn
