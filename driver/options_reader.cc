#include "driver/options_reader.h"

#include <algorithm>
#include <string>

#include "driver/user_identity.h"
#include "messages/day_number.h"
#include "messages/header_summary.h"
#include "services/program_location.h"
#include "services/text.h"
#include "services/text_file_reader.h"

namespace tessaryn {

namespace {

constexpr std::size_t kMaxFieldLabel = 40;
constexpr int kFirstLabelMessage = 89;  // From, Subject, Date, Attachment

// Every field back to its value before the mode's defaults. The root comes
// from NB and is only changed by -d.
void resetOptions(Run& run) {
  Options& options = run.options;
  std::string root = std::move(options.noticeboardRoot);
  options = Options{};
  options.noticeboardRoot = std::move(root);
  options.networked = run.netware.present();
  options.serverName = run.netware.currentServerName();
}

void applyModeDefaults(Run& run, std::string_view upperBaseName) {
  Options& options = run.options;
  options.runMode = runModeFor(upperBaseName);
  switch (options.runMode) {
    case RunMode::NoticeboardInfo:
      if (upperBaseName == "TESSARYN" || upperBaseName == "TESSARY")
        run.trace.line("# Compatibility Tessaryn !");
      break;
    case RunMode::MailCount:
      options.skelmorCompat = options.checkMailbox = options.silentIfNone = true;
      run.trace.line("# Compatibility Skelmor !");
      break;
    case RunMode::MailListing:
      options.checkMailbox = options.messageInfo = true;
      options.showFrom = options.showSubject = options.showDate = true;
      options.clearScreen = options.mailListingTable = true;
      run.trace.line("# Compatibility Quelp !");
      break;
    case RunMode::Expiry:
      options.expiryMode = options.expiryCheck = true;
      options.todayDayNumber = dayNumber(run.platform.system.now());
      run.trace.line("# Compatibility Vorlundeka !");
      break;
  }
}

// Lines of the option file longer than this are cut; the rest of the line is skipped.
constexpr std::size_t kMaxOptionLine = 255;

void readOptionFileLines(Run& run, OptionParser& parser) {
  std::string path = fileBesideProgram(run.location, run.platform.files, run.location.baseName + ".cfg");
  TextFileReader file(run.platform.files);
  platform::DosError result = file.open(path);
  run.trace.line("# " + path + " open=" + std::to_string(result));
  for (std::string line; file.nextLine(line, kMaxOptionLine);) parser.parseOption(line, 0);
}

void traceParameters(Run& run) {
  if (!run.trace.on()) return;
  const Options& options = run.options;
  run.trace.line("# server=" + options.serverName + " defUser=" + options.userName +
                 " Con=" + std::to_string(run.netware.connectionNumber()));
  const auto& parameters = run.platform.system.parameters();
  run.trace.line("# par0 =[" + run.platform.system.programPath() + "]");
  for (std::size_t i = 0; i < parameters.size(); ++i)
    run.trace.line("# par" + std::to_string(i + 1) + " =[" + parameters[i] + "]");
}

void switchToMailCount(Run& run) {
  Options& options = run.options;
  options.skelmorCompat = options.checkMailbox = options.silentIfNone = true;
  options.noDetail = options.noHeading = true;
  options.messageInfo = false;
  options.showFrom = options.showSubject = options.showDate = options.showAttachments = false;
  options.mailListingTable = false;
  run.trace.line("# Compatibility Skelmor !");
}

void setColumnWidths(Options& options, bool clock24) {
  showAllFieldsWhenNoneChosen(options);
  options.columnWidths = columnWidthsFor(options.showFrom, options.showSubject, options.showDate);
  // A 12-hour time needs one more character than the column has.
  if (options.columnWidths[2] != 0)
    options.columnWidths[2] = static_cast<std::uint8_t>(tabularDateLayout(clock24).columnWidth());
}

// The labels of the information lines, filled with blanks to one width: one
// more than the longest.
void setFieldLabels(Run& run) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < run.options.fieldLabels.size(); ++i) {
    std::string label = cutTo(run.catalogue.msg(kFirstLabelMessage + static_cast<int>(i)), kMaxFieldLabel);
    width = std::max(width, label.size());
    run.options.fieldLabels[i] = std::move(label);
  }
  for (std::string& label : run.options.fieldLabels) label = padRight(label, width + 1);
}

}  // namespace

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
  return kWidths[(from ? 4 : 0) + (subject ? 2 : 0) + (date ? 1 : 0)];
}

void readOptions(Run& run, Selection& selection) {
  resetOptions(run);
  selection.discardEntries();
  applyModeDefaults(run, run.nls.upperCase(run.location.baseName));

  OptionParser parser(run, selection);
  readOptionFileLines(run, parser);
  const auto& parameters = run.platform.system.parameters();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    parser.parseOption(parameters[i], static_cast<int>(i + 1));

  establishUser(run);
  traceParameters(run);

  if (parser.switchToMailCount()) switchToMailCount(run);
  if (run.options.tabular) setColumnWidths(run.options, run.nls.clock24());
  if (run.options.messageInfo) setFieldLabels(run);
}

}  // namespace tessaryn
