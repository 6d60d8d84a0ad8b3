#pragma once
// The count of the new mail in one mailbox: the "*.cnm" files of the
// new-mail directory and, where the site delivers through MHS, the message
// files of the user's MHS directories; one summary line per mailbox.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/trace.h"
#include "mailbox/mailbox_settings.h"
#include "messages/header_decoding.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "platform/file_system.h"
#include "services/run_services.h"

namespace tessaryn {

class NewMailScan {
 public:
  // Reads the mailboxes through `run`'s file system and network, their
  // headers through `decoding`, and prints on `screen`.
  NewMailScan(const RunServices& run, HeaderDecoding& decoding, const Screen& screen,
              const Options& options)
      : files_(run.platform.files),
        nls_(run.nls),
        netware_(run.netware),
        decoding_(decoding),
        trace_(run.trace),
        out_(screen.out),
        catalogue_(screen.catalogue),
        options_(options) {}

  // Counts the new mail of `mailbox` and prints its summary line, labelled
  // "[server]" when `serverName` is not empty; returns the messages counted.
  // A "!" file (read and kept) is left out with -r or -mn, an expired message
  // with -e. With -i (and in the listing mode) every counted message is shown
  // and a blank line comes first, with a separator line before the summary.
  // Only -i, the listing mode and -e read a message's header. -ot prints no summary line, -o0 and
  // -h none for an empty mailbox. A directory that is missing or holds nothing matching adds
  // nothing and reports nothing; a new-mail directory that names no mailbox is not scanned (the MHS
  // directories still are). A directory's messages are counted once in a scan: when the mailboxes
  // of two servers lie in one directory (a site path on a drive of the workstation), they count
  // with the first.
  int countMailbox(const MailboxSettings& mailbox, std::string_view serverName);

 private:
  // Counts the files of `directory` (ending in "\" or ":") that match
  // `pattern`: normal and read-only files with at least one byte (files:
  // no FIFO, socket or device).
  void scanDirectory(std::string_view directory, std::string_view pattern, int& count);
  // Counts the file `entry` that `mailbox` listed; `readAhead` (may be
  // null) holds the headers read ahead.
  void countFile(platform::HeldDirectory& mailbox, const platform::DirEntry& entry, int& count,
                 platform::ReadAhead* readAhead);

  platform::FileSystem& files_;
  const Nls& nls_;
  NetWare& netware_;
  HeaderDecoding& decoding_;
  Trace& trace_;
  ConsoleOutput& out_;
  const Catalogue& catalogue_;
  const Options& options_;
  std::set<std::string> countedSearches_;  // directory's true name + "\" + pattern
};

// The run's count after a mailbox in which `messagesCounted` were found: a
// mailbox with mail adds 1 however many it holds, and a count below 0 (no
// noticeboard root) starts again from 0.
std::int16_t countedMailbox(std::int16_t messageCount, int messagesCounted);

}  // namespace tessaryn
