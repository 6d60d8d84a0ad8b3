#include "driver/driver.h"

#include <string>

#include "dos/dos_date_time.h"
#include "driver/exit.h"
#include "driver/options_reader.h"
#include "driver/run.h"
#include "driver/screens.h"
#include "mailbox/all_servers_scan.h"
#include "mailbox/mailbox_location.h"
#include "mailbox/mailbox_settings.h"
#include "mailbox/new_mail_scan.h"
#include "mailbox/pegasus_mail_object.h"
#include "mailbox/profile_settings.h"
#include "mailbox/site_settings.h"
#include "mailbox/user_mailbox.h"
#include "messages/charset_tables.h"
#include "messages/header_decoding.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "noticeboards/noticeboard_check.h"
#include "noticeboards/read_status.h"
#include "noticeboards/selection.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/options.h"
#include "services/program_location.h"
#include "services/program_output.h"
#include "services/text.h"
#include "services/trace.h"
#include "services/trace_option.h"

namespace tessaryn {

namespace {

std::string environmentValue(Run& run, std::string_view name) {
  return run.platform.system.environment(name).value_or("");
}

// Before the main sequence: the services every later step relies on.
void startUp(Run& run, CharsetTables& charsets) {
  // The console is ready once the platform is; its last row is known.
  run.nls.setSourceAlphabetByName("CS");
  run.platform.console.setCodePage(run.nls.consoleCodePage());
  run.netware.detectPresence();
  run.location = locateProgram(run.platform.system.programPath());
  openTraceAndOutput(run.platform.system.parameters(), run.nls, run.programOutput, run.trace);
  clearMailSettings(run);
  charsets.initCharsets();
  // The tune player builds its note table and hooks the timer tick here.
}

// The run starts from nothing: no user identity, nothing counted, a fresh page.
void resetRunState(Run& run, Selection& selection) {
  selection.reset();
  run.options.userObjectId = 0;
  run.options.supervisorEquivalent = false;
  run.state = RunState{};
  run.out.resetPageCounter();
}

// The language, the clock and the noticeboard root; then the site's settings,
// the options and the user.
void establishRun(Run& run, Selection& selection) {
  run.catalogue.chooseLanguage(run.nls, run.platform.system, run.trace);
  // The language may have brought its own code page and alphabet.
  run.platform.console.setCodePage(run.nls.consoleCodePage());
  run.state.nowPacked = platform::packDosDateTime(run.platform.system.now());
  run.options.noticeboardRoot = cutTo(environmentValue(run, "NB"), kMaxRootPath);
  readSiteSettings(run);
  askQueryUserName(run);
  readOptions(run, selection);
  if (run.trace.on()) run.trace.line(shellVersionTraceLine(run.netware.shellVersion()));
}

// Where the user's mail lies, and what is already known of the noticeboards.
void locateMail(Run& run, Selection& selection, ReadStatusList& readStatus, CharsetTables& charsets) {
  if (!run.options.expiryMode || run.options.messageInfo) findUserMailbox(run);
  if (run.options.messageInfo)
    charsets.setResourceExtensions(run.catalogue.pmrscCode(), run.catalogue.resourceCode(),
                                   run.mailbox.inboxDir, run.nls.codePage());
  if (!run.options.expiryMode) {
    readSwitchFiles(run.platform.files, run.mailbox.homeMailbox, run.options.markRead, selection);
    if (!selection.rootSwitchedOff())
      readStatus = loadReadStatus(run.platform.files, run.trace, run.mailbox.homeMailbox);
  }
  run.state.noticeboardServer = noticeboardServerOf(run.netware, run.options.noticeboardRoot);
}

// The header and the options the run did not understand, in parameter order.
void printRunHeading(Run& run, Selection& selection) {
  Options& options = run.options;
  if (!options.checkMailbox && selection.rootSwitchedOff()) options.noHeading = true;
  if (!options.noHeading) {
    if (options.clearScreen) run.out.clearScreen();
    printHeader(run);
  }
  const auto& parameters = run.platform.system.parameters();
  for (std::size_t index = 1; index <= parameters.size() && index <= kMaxReportedParameter; ++index)
    if (options.illegalOption[index])
      run.out.outputLine(run.catalogue.msg(82) + parameters[index - 1]);
}

void checkNoticeboards(Run& run, Selection& selection, ReadStatusList& readStatus,
                       HeaderDecoding& decoding) {
  Options& options = run.options;
  run.trace.line("# NB=" + options.noticeboardRoot);
  if (selection.rootSwitchedOff()) {
    if (options.checkMailbox) run.out.outputLine(" ");
    return;
  }
  if (options.noticeboardRoot.empty()) {
    // Not cut: the program's own directory may be longer than a root given by NB.
    options.noticeboardRoot = fileBesideProgram(run.location, run.platform.files, "NB");
    run.trace.line("# RootDir=" + options.noticeboardRoot);
  }
  if (!options.noDetail) run.out.outputLine(" ");
  const NoticeboardViewer viewer{
      options.userName, options.supervisorEquivalent, [&run](std::string_view group) {
        return isGroupMember(run.netware, run.options.userName, group,
                             run.state.noticeboardServer);
      }};
  NoticeboardScan scan(run.platform.files, run.nls, run.catalogue, run.out, run.trace, options,
                       viewer, selection, readStatus, decoding, run.state.nowPacked);
  const NoticeboardCheck check =
      checkNoticeboardTree(scan, options.noticeboardRoot, options, run.platform.files, run.netware,
                           run.nls, run.trace, run.mailbox.homeMailbox, readStatus);
  run.state.messageCount = check.summary.count;
  // A save that fails has traced why and left NB.PM# as it was; the count
  // the run reports stands either way.
  static_cast<void>(check.readStatusSave);
}

void checkMailbox(Run& run, HeaderDecoding& decoding) {
  if (!run.options.checkMailbox) return;
  std::string volume = cutTo(run.nls.upperCase(environmentValue(run, "MV")), kMaxMailVolume);
  run.state.mailVolume = removeBlanks(volume);
  run.trace.line("# MV=" + run.state.mailVolume);
  // The mailbox is scanned on every attached server, or once.
  NewMailScan scan(run.platform.files, run.nls, run.netware, decoding, run.trace, run.out,
                   run.catalogue, run.options);
  std::int16_t& messageCount = run.state.messageCount;
  if (!run.options.currentServerOnly && run.options.networked) {
    auto locate = [&run](std::string_view server) {
      locateMailbox(run, server);
      readProfileSettings(run);
      return ServerMailbox{run.mailbox, run.options.userObjectId};
    };
    messageCount = scanAllServers(run.netware, locate, scan, messageCount);
  } else {
    messageCount = countedMailbox(messageCount, scan.countMailbox(run.mailbox, ""));
  }
}

[[noreturn]] void finishRun(Run& run) {
  run.trace.line("# pocetcelkem=" + std::to_string(run.state.messageCount));
  // When something was found, the found-tune plays here unless -q.
  exitWithCode(run, run.state.messageCount);
}

void runMainSequence(Run& run, Selection& selection, ReadStatusList& readStatus,
                     CharsetTables& charsets, HeaderDecoding& decoding) {
  installHeapErrorHandler(run);
  resetRunState(run, selection);
  establishRun(run, selection);
  locateMail(run, selection, readStatus, charsets);
  printRunHeading(run, selection);
  checkNoticeboards(run, selection, readStatus, decoding);
  checkMailbox(run, decoding);
  finishRun(run);
}

}  // namespace

int runProgram(platform::Platform& platform) {
  Nls nls(platform.country, platform.system);
  NetWare netware(platform.netwareShell, platform.files);
  ProgramOutput programOutput(platform);
  Trace trace(programOutput);
  Catalogue catalogue;
  Options options;
  ConsoleOutput out(platform, programOutput, nls, catalogue, options);
  RunState state;
  ProgramLocation location;
  MailboxSettings mailbox;
  Run run{platform, nls,     netware, programOutput, trace, out,
          catalogue, options, state,   location,      mailbox};
  Selection selection(nls, trace);
  ReadStatusList readStatus;
  CharsetTables charsets(platform.files, trace, location);
  HeaderDecoding decoding(nls, charsets, trace);

  startUp(run, charsets);
  runMainSequence(run, selection, readStatus, charsets, decoding);
  return 0;  // not reached: the run ends in exitWithCode
}

}  // namespace tessaryn
