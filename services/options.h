#pragma once
// The run's option settings. One record for the whole run, filled by
// readOptions and only read afterwards (what the run learns about its user
// is a User of its own); the comments name options by their letters (-o,
// -m, -i, ...).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaryn {

enum class RunMode { NoticeboardInfo, MailCount, MailListing, Expiry };

inline constexpr std::uint16_t kNoPaging = 65535;
inline constexpr int kMaxReportedParameter = 20;
inline constexpr std::size_t kMaxUserName = 20;
inline constexpr std::size_t kMaxRootPath = 79;
// The longest new-mail directory or home mailbox path the program keeps.
inline constexpr std::size_t kMaxMailboxDir = 67;

// The reset values; noticeboardRoot is set by the driver from NB before the
// options are read and survives their reset.
struct Options {
  RunMode runMode = RunMode::NoticeboardInfo;
  bool expiryMode = false;
  bool skelmorCompat = false;  // new-mail-count behaviour
  // The listing mode's letter table reads the options (until its -n turns
  // the run into a new-mail count); expiryMode chooses the expiry table.
  bool mailListingTable = false;
  bool networked = false;

  // The user as the options name it; the User starts from these.
  std::string userName;    // -u: at most kMaxUserName characters, upper case
  std::string serverName;  // -s, else the preferred server

  std::string noticeboardRoot;     // at most kMaxRootPath characters
  bool currentServerOnly = false;  // -c

  bool pauseIfFound = false;             // -p
  bool pauseAlways = false;              // -a of the listing mode
  bool quiet = false;                    // -q
  bool noOutput = false;                 // -o
  bool noHeading = false;                // -oh, -ob
  bool noDetail = false;                 // -od
  bool noTotal = false;                  // -ot
  bool silentIfNone = false;             // -o0
  bool stopAtFirst = false;              // -1
  bool longNames = false;                // -f
  bool showAllInTotal = false;           // -vt
  bool showAllInDetail = false;          // -vd
  bool checkMailbox = false;             // -m
  bool skipReadKept = false;             // -r, -mn
  std::uint16_t pageLength = kNoPaging;  // -b
  std::int16_t detailLevel = 0;          // -l
  bool killExpired = false;              // -k
  bool markRead = false;                 // -y
  bool expiryCheck = false;              // -e, -@
  std::int32_t todayDayNumber = 0;

  bool messageInfo = false;  // -i, -g
  bool tabular = false;      // -g
  bool showFrom = false, showSubject = false, showDate = false, showAttachments = false;
  bool clearScreen = false;

  // Tabular column widths for From, Subject and Date; set when `tabular` is on.
  std::array<std::uint8_t, 3> columnWidths{};
  // "From: ", "Subject: ", "Date: ", "Attachment: " filled to one width; set
  // when `messageInfo` is on.
  std::array<std::string, 4> fieldLabels{};

  // Unrecognised options by parameter index (0: a line of the option file).
  std::array<bool, kMaxReportedParameter + 1> illegalOption{};
};

}  // namespace tessaryn
