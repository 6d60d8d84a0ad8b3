/*
 * Builds the settings of one run in layers, each written over the one before: cleared values, the
 * defaults of the mode, the option file, then the command line. One OptionParser takes the lines
 * of the file and the parameters alike, and an option that asks for a screen stops the reading and
 * ends the run there. Otherwise the user is established from what was read, and only then come the
 * values that depend on the finished options: the change to a mail count, the column widths and
 * the field labels.
 */
#include "driver/options_reader.h"

#include <algorithm>
#include <string>

#include "driver/screens.h"
#include "driver/user_identity.h"
#include "messages/day_number.h"
#include "messages/header_summary.h"
#include "services/program_location.h"
#include "services/text.h"
#include "services/text_file_reader.h"

namespace tessaryn {

namespace {

constexpr std::size_t kMaxFieldLabel = 40;
// Label i is message 89 + i, so the order of fieldLabels and the order of messages 89 to 92 must
// stay the same.
constexpr int kFirstLabelMessage = 89;  // From, Subject, Date, Attachment

// Every field back to its value before the mode's defaults. The root comes
// from NB and is only changed by -d.
void resetOptions(NetWare& netware, Options& options) {
  // Taken out first, because the assignment below overwrites every field. The network values are
  // asked for again after it for the same reason.
  std::string root = std::move(options.noticeboardRoot);
  options = Options{};
  options.noticeboardRoot = std::move(root);
  options.networked = netware.present();
  options.serverName = netware.currentServerName();
}

// Has to run after the reset, which would wipe these values, and before the parser, so that
// options can still change them. The names are compared exactly, so the caller passes the base
// name in upper case.
void applyModeDefaults(const platform::System& system, Trace& trace, std::string_view upperBaseName,
                       Options& options) {
  options.runMode = runModeFor(upperBaseName);
  switch (options.runMode) {
    case RunMode::NoticeboardInfo:
      // Unknown names run in this mode too, but get no compatibility line.
      if (upperBaseName == "TESSARYN" || upperBaseName == "TESSARY")
        trace.line("# Compatibility Tessaryn !");
      break;
    case RunMode::MailCount:
      options.skelmorCompat = options.checkMailbox = options.silentIfNone = true;
      trace.line("# Compatibility Skelmor !");
      break;
    case RunMode::MailListing:
      options.checkMailbox = options.messageInfo = true;
      options.showFrom = options.showSubject = options.showDate = true;
      options.clearScreen = options.mailListingTable = true;
      trace.line("# Compatibility Quelp !");
      break;
    case RunMode::Expiry:
      options.expiryMode = options.expiryCheck = true;
      options.todayDayNumber = dayNumber(system.now());
      trace.line("# Compatibility Vorlundeka !");
      break;
  }
}

// Lines of the option file longer than this are cut; the rest of the line is skipped.
constexpr std::size_t kMaxOptionLine = 255;

// Stops at an option that asks for a screen.
void readOptionFileLines(platform::FileSystem& files, Trace& trace, const ProgramLocation& location,
                         OptionParser& parser) {
  // The base name keeps its own case here: a program started as Skelmor reads Skelmor.cfg.
  std::string path = fileBesideProgram(location, files, location.baseName + ".cfg");
  TextFileReader file(files);
  // The result is only traced. A missing file shows as open=2, gives no lines, and leaves the
  // mode's defaults as they are.
  dos::DosError result = file.open(path);
  trace.line("# " + path + " open=" + std::to_string(result));
  for (std::string line; file.nextLine(line, kMaxOptionLine);) {
    // Number 0 marks a line of the file; command line parameters count from 1.
    parser.parseOption(line, 0);
    if (parser.screenAsked() != OptionParser::Screen::None) return;
  }
}

// Called once the user is established, since the first line names that user. The parameters carry
// the numbers the parser was given, with the program path as 0.
void traceParameters(const platform::System& system, NetWare& netware, Trace& trace,
                     const User& user) {
  if (!trace.on()) return;
  trace.line("# server=" + user.serverName + " defUser=" + user.name +
             " Con=" + std::to_string(netware.connectionNumber()));
  const auto& parameters = system.parameters();
  trace.line("# par0 =[" + system.programPath() + "]");
  for (std::size_t i = 0; i < parameters.size(); ++i)
    trace.line("# par" + std::to_string(i + 1) + " =[" + parameters[i] + "]");
}

// Sets the flags of the MailCount defaults and takes back those of a listing, whatever the options
// chose. runMode, clearScreen and tabular stay as they were, so a tabular run still gets its
// column widths.
void switchToMailCount(Trace& trace, Options& options) {
  options.skelmorCompat = options.checkMailbox = options.silentIfNone = true;
  options.noDetail = options.noHeading = true;
  options.messageInfo = false;
  options.showFrom = options.showSubject = options.showDate = options.showAttachments = false;
  options.mailListingTable = false;
  trace.line("# Compatibility Skelmor !");
}

void setColumnWidths(Options& options, bool clock24) {
  // Comes before the lookup: with no field chosen, the widths are then those for all fields, 24,
  // 32 and 18, and not the row of zeros.
  showAllFieldsWhenNoneChosen(options);
  options.columnWidths = columnWidthsFor(options.showFrom, options.showSubject, options.showDate);
  // A 12-hour time needs one more character than the column has.
  if (options.columnWidths[2] != 0)
    options.columnWidths[2] = static_cast<std::uint8_t>(tabularDateLayout(clock24).columnWidth());
}

// The labels of the information lines, filled with blanks to one width: one
// more than the longest.
void setFieldLabels(const Catalogue& catalogue, Options& options) {
  // Two passes, as the common width is known only when every label has been read. If the longest
  // has 12 characters, all are filled to 13. Cutting comes before measuring, which keeps the
  // result within 41.
  std::size_t width = 0;
  for (std::size_t i = 0; i < options.fieldLabels.size(); ++i) {
    std::string label =
        cutTo(catalogue.msg(kFirstLabelMessage + static_cast<int>(i)), kMaxFieldLabel);
    width = std::max(width, label.size());
    options.fieldLabels[i] = std::move(label);
  }
  for (std::string& label : options.fieldLabels) label = padRight(label, width + 1);
}

}  // namespace

// Only the whole name counts: SKELMORE is not SKELMOR and falls through to the last line.
RunMode runModeFor(std::string_view upperBaseName) {
  if (upperBaseName == "SKELMOR") return RunMode::MailCount;
  if (upperBaseName == "QUELP") return RunMode::MailListing;
  if (upperBaseName == "VORLUND") return RunMode::Expiry;
  return RunMode::NoticeboardInfo;
}

std::array<std::uint8_t, 3> columnWidthsFor(bool from, bool subject, bool date) {
  static constexpr std::array<std::array<std::uint8_t, 3>, 8> kWidths = {{
      {0, 0, 0},  // nothing shown: never used
      {0, 0, 18},
      {0, 66, 0},
      {0, 56, 18},
      {66, 0, 0},
      {56, 0, 18},
      {30, 43, 0},
      {24, 32, 18},
  }};
  // The row number is a sum of From 4, Subject 2 and Date 1, so the order of the rows matters.
  // From and Date without Subject give 5, the row 56, 0, 18.
  return kWidths[(from ? 4 : 0) + (subject ? 2 : 0) + (date ? 1 : 0)];
}

OptionsRead readOptions(const RunServices& run, const Screen& screen,
                        const ProgramLocation& location, std::string_view queryUserName,
                        Options& options, Selection& selection) {
  platform::Platform& platform = run.platform;
  Nls& nls = run.nls;
  Trace& trace = run.trace;
  ConsoleOutput& out = screen.out;
  const Catalogue& catalogue = screen.catalogue;
  resetOptions(run.netware, options);
  // Entries of an earlier reading would otherwise add to those parsed below.
  selection.discardEntries();
  applyModeDefaults(platform.system, trace, nls.upperCase(location.baseName), options);

  // The same parser serves both sources, so screenAsked() and switchToMailCount() answer for the
  // file and the command line together.
  OptionParser parser(run, screen, options, selection);
  readOptionFileLines(platform.files, trace, location, parser);
  const auto& parameters = platform.system.parameters();
  // The condition is tested before the first parameter too: a screen asked for in the file leaves
  // the whole command line unread. With "-q --version -?" the loop stops after --version, and -?
  // is never parsed.
  for (std::size_t i = 0;
       i < parameters.size() && parser.screenAsked() == OptionParser::Screen::None; ++i)
    parser.parseOption(parameters[i], static_cast<int>(i + 1));
  // A screen ends the run with an empty user, before any user name is looked at.
  switch (parser.screenAsked()) {
    case OptionParser::Screen::Usage:
      return OptionsRead{{}, showUsage(out, catalogue, nls, platform.console, options)};
    case OptionParser::Screen::Help: return OptionsRead{{}, showHelp(out, catalogue, nls, options)};
    case OptionParser::Screen::Version: return OptionsRead{{}, showVersion(run.output)};
    case OptionParser::Screen::None: break;
  }

  // Needs the parsing finished, because -u: may stand in either source and the later one counts.
  EstablishedUser established = establishUser(run, screen, options, queryUserName);
  // Returns before the parameters are traced, so a refused user name gets no such lines.
  if (established.end) return OptionsRead{std::move(established.user), established.end};
  traceParameters(platform.system, run.netware, trace, established.user);

  // This goes before the two steps below, which read the flags it changes: it clears messageInfo,
  // so no labels are made, and clears the shown fields, so a tabular run falls back to all of
  // them.
  if (parser.switchToMailCount()) switchToMailCount(trace, options);
  if (options.tabular) setColumnWidths(options, nls.clock24());
  if (options.messageInfo) setFieldLabels(catalogue, options);
  return OptionsRead{std::move(established.user), std::nullopt};
}

}  // namespace tessaryn
