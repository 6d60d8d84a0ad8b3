/*
 * Takes one option text apart and applies it to the shared Options through one of three letter
 * tables. parseOption picks the table from flags in Options that earlier options may have set, so
 * the order of the calls matters: after -@ the expiry table reads what follows. The expiry and
 * listing tables pass letters they share with the information table on to applyInformation. A
 * refused letter is marked under its index, and a screen option only leaves a request for the
 * caller.
 */
#include "driver/option_parser.h"

#include <string>

#include "messages/day_number.h"
#include "services/text.h"

namespace tessaryn {

namespace {
constexpr int kServerSlots = 8;
constexpr int kFileOpenErrorMessage = 80;
// The letters the expiry table shares with the information table.
constexpr std::string_view kExpiryLetters = "ABDFGH?IKLNOPQUVX";
}  // namespace

// An option text taken apart: the upper-cased option part without its
// leading "-" or "/", and the parameter after the first ":" in its own case.
struct OptionParser::OptionText {
  std::string part;
  std::string parameter;
  bool hasColon = false;
  int index = 0;

  char letter() const { return part.empty() ? '\0' : part[0]; }
  // A one-letter option yields NUL here, which leads to the plain meaning: -o takes the default
  // case and -v passes both of its tests.
  char second() const { return part.size() > 1 ? part[1] : '\0'; }
};

bool asksSiteCheck(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters)
    if (trimSpaces(parameter) == kSiteCheckOption) return true;
  return false;
}

void OptionParser::parseOption(std::string_view text, int index) {
  std::string trimmed = trimSpaces(text);  // tabs stay
  // A blank line of the option file ends here, so it is not marked as illegal.
  if (trimmed.empty()) return;
  // The two long options a Linux user tries first, as whole command-line parameters.
  if (index > 0 && trimmed == "--help") {
    screen_ = Screen::Help;
    return;
  }
  if (index > 0 && trimmed == "--version") {
    screen_ = Screen::Version;
    return;
  }
  // The site check is a run of its own (asksSiteCheck), with these options.
  if (index > 0 && trimmed == kSiteCheckOption) return;
  // The colon is found in the upper-cased copy but also cuts the trimmed text, which relies on
  // upperCase keeping the length.
  std::string upper = nls_.upperCase(trimmed);

  OptionText option;
  option.index = index;
  std::size_t colon = upper.find(':');
  option.hasColon = colon != std::string::npos;
  option.part = upper.substr(0, colon);
  if (option.hasColon) option.parameter = trimmed.substr(colon + 1);

  Options& options = options_;
  if (!option.part.empty() && (option.part[0] == '-' || option.part[0] == '/')) {
    // One mark is taken off, so "--x" is left with "-" as its letter, which no table knows.
    option.part.erase(0, 1);
  } else if (options.skelmorCompat && !option.part.empty()) {
    // A bare word is the user name. A text that starts with its ":" is no
    // word: it stays an unrecognised option rather than clear the name.
    option.parameter = option.part;
    // The word now reads as -U with itself as the parameter: "jsmith:x" becomes part "U" and
    // parameter "JSMITH", and the "x" is dropped.
    option.part.assign(1, 'U');
  }

  bool known = false;
  if (!option.part.empty()) {
    // Tested before the listing flag, so -!@ in a listing run moves the options after it to the
    // expiry table although mailListingTable stays set.
    if (options.expiryMode)
      known = applyExpiry(option);
    else if (options.mailListingTable)
      known = applyListing(option);
    else
      known = applyInformation(option);
  }
  // Keeps the index within illegalOption; an unknown option past the limit is ignored without a
  // mark.
  if (!known && index >= 0 && index <= kMaxReportedParameter)
    options.illegalOption[static_cast<std::size_t>(index)] = true;
}

// Returns false just for a letter without a case, which parseOption then marks as illegal. An
// unknown second letter is not refused: -mx acts as -m, and -ox as -o.
bool OptionParser::applyInformation(const OptionText& option) {
  Options& options = options_;
  switch (option.letter()) {
    case '@':
      startExpiryCheck();
      options.expiryMode = true;
      break;
    case '1': options.stopAtFirst = true; break;
    case 'A': options.networked = false; break;
    case 'B': options.pageLength = static_cast<std::uint16_t>(platform_.console.lastRow()); break;
    case 'C': options.currentServerOnly = true; break;
    case 'D':
      options.noticeboardRoot = cutTo(nls_.upperCase(option.parameter), kMaxRootPath);
      break;
    case 'E': startExpiryCheck(); break;
    case 'F': options.longNames = true; break;
    // Unlike -i, turns message information on without choosing fields here.
    case 'G':
      options.tabular = true;
      options.messageInfo = true;
      break;
    case 'H':
    case '?': screen_ = Screen::Usage; return true;
    case 'I': selectInfoFields(options, option.part); break;
    case 'K': options.killExpired = true; break;
    case 'L':
      // Without a colon the level goes back to 0, so a later plain -l undoes an earlier -l:5, and
      // "-l2" gives 0 as well.
      options.detailLevel = option.hasColon ? detailLevelFrom(option.parameter) : std::int16_t{0};
      break;
    case 'M':
      options.checkMailbox = true;
      if (option.second() == 'N') options.skipReadKept = true;
      break;
    case 'N': selectNoticeboards(option); break;
    case 'O':
      switch (option.second()) {
        case 'B':
        case 'H': options.noHeading = true; break;
        case 'T': options.noTotal = true; break;
        case '0': options.silentIfNone = true; break;
        case 'D': options.noDetail = true; break;
        default: options.noOutput = true; break;
      }
      break;
    case 'P': options.pauseIfFound = true; break;
    case 'Q': options.quiet = true; break;
    case 'R':
      options.skipReadKept = true;
      options.checkMailbox = true;
      break;
    case 'S': chooseServer(option.parameter); break;
    case 'U': options.userName = cutTo(nls_.upperCase(option.parameter), kMaxUserName); break;
    case 'V':
      // -vd leaves the total alone and -vt the detail; another second letter, or none, sets both.
      if (option.second() != 'D') options.showAllInTotal = true;
      if (option.second() != 'T') options.showAllInDetail = true;
      break;
    case 'X': break;  // the trace option, taken from the command line at start
    case 'Y': options.markRead = true; break;
    default: return false;
  }
  return true;
}

bool OptionParser::applyExpiry(const OptionText& option) {
  // Refuses a letter such as C or M before it can change an option; the accepted ones keep their
  // information meaning.
  if (kExpiryLetters.find(option.letter()) == std::string_view::npos) return false;
  return applyInformation(option);
}

bool OptionParser::applyListing(const OptionText& option) {
  Options& options = options_;
  switch (option.letter()) {
    case '!': {
      // The rest is read with the information table: -!s:FS1, -!i, -!n:name.
      OptionText information = option;
      // With the "!" gone the next letter leads: "!IA" becomes "IA", so -!iA works as -iA with the
      // same parameter and index. A lone "-!" leaves nothing and is refused, and "-!!" finds no
      // case for "!" in the information table.
      information.part.erase(0, 1);
      return !information.part.empty() && applyInformation(information);
    }
    case '?': screen_ = Screen::Usage; return true;
    case '1': options.stopAtFirst = true; break;
    case 'A': options.pauseAlways = true; break;
    case 'B': options.pageLength = static_cast<std::uint16_t>(platform_.console.lastRow()); break;
    case 'C': options.currentServerOnly = true; break;
    case 'D': options.showDate = false; break;
    case 'E': options.noHeading = true; break;
    case 'F': options.showFrom = false; break;
    case 'G': options.tabular = true; break;
    case 'H': options.silentIfNone = true; break;
    case 'L': options.showAttachments = true; break;
    case 'N': switchToMailCount_ = true; break;
    // Hides a field here, while the information table's -s names a server and is reached by -!s.
    case 'S': options.showSubject = false; break;
    case 'T': break;  // accepted, no effect
    case 'Z': options.clearScreen = false; break;
    case 'M':
    case 'O':
    case 'P':
    case 'Q':
    case 'R':
    case 'U':
    case 'V':
    case 'X':
    case 'Y': return applyInformation(option);
    default: return false;
  }
  return true;
}

void OptionParser::selectNoticeboards(const OptionText& option) {
  bool& sourceSeen = option.index == 0 ? fileSelected_ : commandLineSelected_;
  // With STAFF and NEWS from the option file, the first -n:sales of the command line finds its own
  // flag still false and drops both before adding SALES. A second -n there finds the flag set and
  // adds to the list.
  if (!sourceSeen && !selection_.empty()) selection_.discardEntries();
  sourceSeen = true;
  if (!option.parameter.empty() && option.parameter[0] == '@')
    selectFromListFile(std::string_view(option.parameter).substr(1));
  else
    selection_.addSelection(option.parameter, SelectionKind::Select);
}

void OptionParser::selectFromListFile(std::string_view path) {
  // Shown even under -o: the user named the file.
  if (!selection_.readSelectFile(platform_.files, path))
    out_.consoleWriteLine(catalogue_.msg(kFileOpenErrorMessage) + std::string(path));
}

void OptionParser::chooseServer(std::string_view parameter) {
  std::string name = nls_.upperCase(parameter);
  // An unused slot holds an empty name; an empty -s names no server at all.
  if (name.empty()) return;
  // A name that matches no connection leaves serverName as it was and is not marked illegal, since
  // the letter itself is known.
  for (int id = 1; id <= kServerSlots; ++id) {
    if (netware_.serverNameOfConnection(id) == name) {
      options_.serverName = name;
      return;
    }
  }
}

// Shared by -e and -@, so neither turns the check on without today's day number.
void OptionParser::startExpiryCheck() {
  Options& options = options_;
  options.expiryCheck = true;
  options.todayDayNumber = dayNumber(platform_.system.now());
}

void selectInfoFields(Options& options, std::string_view optionPart) {
  options.messageInfo = true;
  // Skips the "I". An empty text starts at 0, because substr throws for a start past the end. The
  // letters must come in upper case; unknown ones are passed over.
  for (char letter : optionPart.substr(optionPart.empty() ? 0 : 1)) {
    switch (letter) {
      case 'F': options.showFrom = true; break;
      case 'S': options.showSubject = true; break;
      case 'D': options.showDate = true; break;
      case 'A': options.showAttachments = true; break;
      case 'X':
        options.showFrom = options.showSubject = options.showDate = options.showAttachments = false;
        // Leaves at once, since the call after the loop would find no field chosen and turn all
        // four on again.
        return;
      default: break;
    }
  }
  showAllFieldsWhenNoneChosen(options);
}

void showAllFieldsWhenNoneChosen(Options& options) {
  // Attachments do not count as a choice, so -iA alone ends with all four fields on.
  if (!options.showFrom && !options.showSubject && !options.showDate)
    options.showFrom = options.showSubject = options.showDate = options.showAttachments = true;
}

std::int16_t detailLevelFrom(std::string_view parameter) {
  long value = 0;
  if (!parameter.empty() && parameter[0] == '$') {
    std::string_view digits = parameter.substr(1);
    if (digits.empty()) return 0;
    for (char c : digits) {
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                         : -1;
      if (digit < 0) return 0;
      value = value * 16 + digit;
      // Checked after each digit, so the value stays small enough for the next multiplication not
      // to overflow.
      if (value > 0xFFFF) return 0;
    }
    // Hexadecimal gives the 16-bit pattern: $FFFF is -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  }
  bool negative = false;
  if (!parameter.empty() && (parameter[0] == '+' || parameter[0] == '-')) {
    negative = parameter[0] == '-';
    parameter.remove_prefix(1);
  }
  if (parameter.empty()) return 0;
  for (char c : parameter) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Lets 32768 through for the sake of "-32768"; without the minus sign the range test after the
    // loop turns it into 0.
    if (value > 32768) return 0;
  }
  if (negative) value = -value;
  if (value > 32767) return 0;
  return static_cast<std::int16_t>(value);
}

}  // namespace tessaryn
