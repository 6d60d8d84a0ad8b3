#include "driver/driver.h"

#include <cstdint>
#include <optional>
#include <string>

#include "dos/dos_date_time.h"
#include "driver/end_tunes.h"
#include "driver/exit.h"
#include "driver/option_parser.h"
#include "driver/options_reader.h"
#include "driver/run_end.h"
#include "driver/screens.h"
#include "driver/site_check.h"
#include "driver/site_check_recorder.h"
#include "driver/user_identity.h"
#include "mailbox/all_servers_scan.h"
#include "mailbox/mailbox_location.h"
#include "mailbox/mailbox_settings.h"
#include "mailbox/new_mail_scan.h"
#include "mailbox/pegasus_mail_object.h"
#include "mailbox/query_program.h"
#include "mailbox/site.h"
#include "mailbox/site_settings.h"
#include "mailbox/user_mailbox.h"
#include "messages/charset_tables.h"
#include "messages/header_decoding.h"
#include "netware/netware.h"
#include "nls/nls.h"
#include "noticeboards/noticeboard_check.h"
#include "noticeboards/read_status_file.h"
#include "noticeboards/selection.h"
#include "services/catalogue.h"
#include "services/console_output.h"
#include "services/diagnostics.h"
#include "services/failure_witness.h"
#include "services/shortage_watch.h"
#include "services/options.h"
#include "services/program_location.h"
#include "services/program_output.h"
#include "services/run_services.h"
#include "services/text.h"
#include "services/trace.h"
#include "services/trace_option.h"
#include "services/user.h"
#include "sound/tune_player.h"

namespace tessaryn {

namespace {

constexpr int kIllegalOptionMessage = 82;

std::string environmentValue(const platform::System& system, std::string_view name) {
  return system.environment(name).value_or("");
}

// A speaker device that was asked for (a file to record the tunes into) and
// could not be opened leaves the run silent; the standard error says why.
void reportSpeakerFailure(const platform::Platform& platform, Diagnostics& diagnostics) {
  if (const std::optional<platform::HostFailure> failure = platform.speaker.openFailure())
    diagnostics.reportFailure(
        "cannot open the speaker device " + environmentValue(platform.system, "DOS_SPEAKER"),
        *failure);
}

// A site.env that is there but could not be read gave the run nothing.
void reportSiteEnvironmentFailure(const platform::System& system, Diagnostics& diagnostics) {
  const platform::SiteEnvironment site = system.siteEnvironment();
  if (site.readFailure)
    diagnostics.reportFailure("cannot read the site file " + site.hostPath, *site.readFailure);
}

// What the platform could not do while it was being built (a station file
// NW_STATION names that cannot be read), one line each.
void reportStartupProblems(const platform::Platform& platform, Diagnostics& diagnostics) {
  for (const platform::StartupProblem& problem : platform.startupProblems)
    diagnostics.reportFailure(problem.what, problem.failure);
}

// Before the main sequence: the services every later step relies on.
void startUp(const RunServices& run, ProgramLocation& location, MailboxSettings& mailbox,
             CharsetTables& charsets, TunePlayer& tunes) {
  platform::Platform& platform = run.platform;
  // The console is ready once the platform is; its last row is known.
  run.nls.setSourceAlphabetByName("CS");
  platform.console.setCodePage(run.nls.consoleCodePage());
  run.netware.detectPresence();
  location = locateProgram(platform.system.programPath(), platform.system.configurationDirectory());
  openTraceAndOutput(platform.system.parameters(), run.nls, run.output, run.trace, run.diagnostics);
  reportSpeakerFailure(platform, run.diagnostics);
  reportSiteEnvironmentFailure(platform.system, run.diagnostics);
  reportStartupProblems(platform, run.diagnostics);
  clearMailSettings(mailbox);
  charsets.initCharsets();
  tunes.hookTick();
}

// The language, which may bring its own code page and alphabet.
void chooseLanguage(const RunServices& run, Catalogue& catalogue) {
  catalogue.chooseLanguage(run.nls, run.platform.system, run.trace);
  run.platform.console.setCodePage(run.nls.consoleCodePage());
}

// What the run learns before the heading: the clock and the user, or that
// the run ends already.
struct RunStart {
  std::uint32_t nowPacked = 0;  // the start time, DOS packed date-time
  User user;
  std::optional<RunEnd> end;  // set when the options or the user end the run
};

// The clock and the noticeboard root; then the site's settings, the options
// and the user. The options are complete afterwards.
RunStart establishRun(const RunServices& run, const QueryProgramServices& queries,
                      const Screen& screen, const Site& site, Options& options,
                      Selection& selection) {
  RunStart start;
  start.nowPacked = dos::packDosDateTime(run.platform.system.now());
  options.noticeboardRoot = cutTo(environmentValue(run.platform.system, "NB"), kMaxRootPath);
  readSiteSettings(run.platform.files, run.nls, run.trace, site.location, site.mailbox);
  const std::string queryUserName = askQueryUserName(queries, site.mailbox);
  OptionsRead read = readOptions(run, screen, site.location, queryUserName, options, selection);
  start.user = std::move(read.user);
  start.end = read.end;
  if (start.end) return start;
  if (run.trace.on()) run.trace.line(shellVersionTraceLine(run.netware.shellVersion()));
  return start;
}

// Where the user's mail lies (an expiry run without message information
// does not look).
void locateMail(const RunServices& run, const QueryProgramServices& queries, const Site& site,
                const Options& options, User& user) {
  if (!options.expiryMode || options.messageInfo) findUserMailbox(run, queries, site, user);
}

// Message information reads the character-set resources of the user's
// language beside the new mail.
void useMailboxCharsets(const Nls& nls, const Catalogue& catalogue, const Options& options,
                        const MailboxSettings& mailbox, CharsetTables& charsets) {
  if (options.messageInfo)
    charsets.setResourceExtensions(catalogue.pmrscCode(), catalogue.resourceCode(),
                                   mailbox.inboxDir, nls.codePage());
}

// What is already known of the noticeboards: the switch files, and the read
// status, which the expiry mode does not read.
ReadStatusList readNoticeboardState(const RunServices& run, const MailboxSettings& mailbox,
                                    const Options& options, Selection& selection) {
  ReadStatusList readStatus;
  if (options.expiryMode) return readStatus;
  if (!mailbox.homeIsMailbox) {
    // As for a user without switch files or a read status.
    run.trace.line("# no mailbox in \"" + mailbox.homeMailbox +
                   "\": nb.off, nb.on and NB.PM# not read");
    return readStatus;
  }
  platform::FileSystem& files = run.platform.files;
  readSwitchFiles(files, mailbox.homeMailbox, options.markRead, selection);
  const bool loaded = !selection.rootSwitchedOff();
  if (loaded) readStatus = loadReadStatus(files, run.trace, mailbox.homeMailbox);
  reportUnreadableMailbox(files, run.diagnostics, mailbox.homeMailbox,
                          loaded ? &readStatus : nullptr);
  return readStatus;
}

// The header and the options the run did not understand, in parameter order.
void printRunHeading(const RunServices& run, const Screen& screen, const Options& options,
                     const User& user, const Selection& selection) {
  ConsoleOutput& out = screen.out;
  const bool noHeading =
      options.noHeading || (!options.checkMailbox && selection.rootSwitchedOff());
  if (!noHeading) {
    if (options.clearScreen) out.clearScreen();
    printHeader(out, screen.catalogue, run.nls, options, user);
  }
  const auto& parameters = run.platform.system.parameters();
  for (std::size_t index = 1; index <= parameters.size() && index <= kMaxReportedParameter; ++index)
    if (options.illegalOption[index])
      out.outputLine(screen.catalogue.msg(kIllegalOptionMessage) +
                     shownText(parameters[index - 1]));
}

// A read status that -y could not save: one line, with the cause the save's
// calls met, or that another run held the mailbox's lock all the while. A read-only NB.PM# is the
// user's wish that it not change (the trace says so); one that could not be read was named when it
// was loaded.
void reportReadStatusSave(const std::optional<SaveResult>& save, const FailureWitness& witness,
                          std::string_view homeMailbox, Diagnostics& diagnostics) {
  if (!save || *save == SaveResult::Saved || *save == SaveResult::ReadOnly ||
      *save == SaveResult::OldFileUnread)
    return;
  const std::string what = "cannot save the read status " + std::string(homeMailbox) + "\\NB.PM#";
  // Held by another run: the lock is the program's own, and the host has no
  // words for it. (A lock that could not be taken at all has the host's.)
  const std::optional<platform::HostFailure> cause = witness.cause();
  if (*save == SaveResult::NotLocked && (!cause || cause->dosError == dos::kLockViolation)) {
    diagnostics.report(what, "in use by another run");
    return;
  }
  diagnostics.reportFailure(what, cause.value_or(platform::HostFailure{0, dos::kAccessDenied}));
}

// Who reads the noticeboards: the user, and the groups they are in on the
// server of the noticeboard root.
NoticeboardViewer viewerOf(NetWare& netware, const User& user, std::string_view noticeboardServer) {
  return NoticeboardViewer{user.name, user.supervisorEquivalent,
                           [&netware, &user, noticeboardServer](std::string_view group) {
                             return isGroupMember(netware, user.name, group, noticeboardServer);
                           }};
}

// The noticeboard check for `reader`; returns the run's count so far: the
// noticeboards' count, or 0 when they are switched off.
std::int16_t checkNoticeboards(const RunServices& run, const Screen& screen, const Site& site,
                               const Options& options, const NoticeboardReader& reader,
                               HeaderDecoding& decoding) {
  platform::FileSystem& files = run.platform.files;
  Trace& trace = run.trace;
  Diagnostics& diagnostics = run.diagnostics;
  std::string root = options.noticeboardRoot;
  trace.line("# NB=" + root);
  if (reader.selection.rootSwitchedOff()) {
    if (options.checkMailbox) screen.out.outputLine(" ");
    return 0;
  }
  const bool rootNamed = !root.empty();
  if (!rootNamed) {
    // Not cut: the program's own directory may be longer than a root given by NB.
    root = fileBesideProgram(site.location, files, "NB");
    trace.line("# RootDir=" + root);
  }
  if (!options.noDetail) screen.out.outputLine(" ");
  NoticeboardScan scan(run, screen, options, reader, decoding);
  const MailboxSettings& mailbox = site.mailbox;
  const std::optional<std::string_view> homeMailbox =
      mailbox.homeIsMailbox ? std::optional<std::string_view>(mailbox.homeMailbox) : std::nullopt;
  // The save is watched for the call that made it fail.
  FailureWitness saveFiles(files, diagnostics.reasons());
  const NoticeboardCheck check = checkNoticeboardTree(
      scan, root, options,
      ReadStatusStore{saveFiles, run.netware, run.nls, trace, homeMailbox, reader.readStatus});
  // A root named by NB or -d that is not there is a fault; a site without
  // noticeboards leaves the default root beside the program away.
  if (rootNamed && check.summary.count < 0)
    reportUnreadableRoot(files, diagnostics, root, check.summary.rootFailure);
  // A save that fails has traced why and left NB.PM# as it was; the count
  // the run reports stands either way.
  if (homeMailbox) reportReadStatusSave(check.readStatusSave, saveFiles, *homeMailbox, diagnostics);
  return check.summary.count;
}

// Whether two directory paths are one, letter case and a last "\" aside.
bool sameDirectory(const Nls& nls, std::string_view a, std::string_view b) {
  auto form = [&](std::string_view path) {
    std::string upper = nls.upperCase(path);
    if (!upper.empty() && upper.back() == '\\') upper.pop_back();
    return upper;
  };
  return form(a) == form(b);
}

// With -m, the user's mailbox, counted by `scan`; returns `messageCount`
// with the mailboxes that hold new mail added.
std::int16_t checkMailbox(const RunServices& run, NewMailScan& scan, const Site& site,
                          const Options& options, User& user, std::int16_t messageCount) {
  if (!options.checkMailbox) return messageCount;
  NetWare& netware = run.netware;
  MailboxSettings& mailbox = site.mailbox;
  std::string volume =
      cutTo(run.nls.upperCase(environmentValue(run.platform.system, "MV")), kMaxMailVolume);
  run.trace.line("# MV=" + removeBlanks(volume));
  // The mailbox is scanned on every attached server, or once.
  if (!user.currentServerOnly && options.networked) {
    auto locate = [&](std::string_view server) {
      locateUserMailbox(run, site, user, server);
      return ServerMailbox{mailbox, user.objectId};
    };
    return scanAllServers(netware, locate, scan, messageCount);
  }
  // Once, on the server the mailbox was located for (-s with -c, or a site
  // path naming a server): that server's PEGASUS_MAIL and volumes hold its
  // MHS mail, as they do in the loop above.
  std::string previous;
  if (!user.serverName.empty()) {
    previous = netware.currentServerName();
    netware.selectServer(user.serverName);
  }
  // A new-mail directory apart from the home mailbox (which an expiry run
  // does not look at) was not looked at yet.
  const bool homeLookedAt = !options.expiryMode && mailbox.homeIsMailbox;
  if (mailbox.inboxIsMailbox &&
      !(homeLookedAt && sameDirectory(run.nls, mailbox.inboxDir, mailbox.homeMailbox)))
    reportUnlistableDirectory(run.platform.files, run.diagnostics, "cannot read the mailbox",
                              mailbox.inboxDir);
  const int counted = scan.countMailbox(mailbox, "");
  if (!user.serverName.empty()) netware.selectServer(previous);
  return countedMailbox(messageCount, counted);
}

// The end of a run that went through its checks.
RunEnd finishRun(Trace& trace, std::int16_t messageCount) {
  trace.line("# pocetcelkem=" + std::to_string(messageCount));
  return finished(messageCount);
}

// The tune of the run's end plays to its end before the exit status is made
// (and before the pauses of -a and -p).
int endRun(const RunEnd& end, const Options& options, ConsoleOutput& out, Trace& trace,
           EndTunes& tunes) {
  tunes.playFor(end, options);
  return exitStatus(end, options, out, trace);
}

// The run on `host`; with a recorder, the site check instead of the checks
// (driver/site_check.h).
int runOn(platform::Platform& host, SiteCheckRecorder* recorder) {
  // Faults the output cannot show: one line each on the standard error.
  Diagnostics diagnostics(host.console, host.reasons);
  // Every file of the run through a watch that says so when the handles or
  // the memory run short.
  ShortageWatch files(host.files, diagnostics);
  platform::Platform platform{
      host.system,       files,        host.console, host.country, host.processes,
      host.netwareShell, host.reasons, host.speaker, host.tick,    host.startupProblems};
  Nls nls(platform.country, platform.system);
  NetWare netware(platform.netwareShell, platform.files);
  ProgramOutput programOutput(platform);
  Trace trace(programOutput);
  const RunServices run{platform, nls, netware, programOutput, trace, diagnostics};
  Catalogue catalogue;
  Options options;
  ConsoleOutput out(platform, programOutput, nls, catalogue, options);
  const Screen screen{out, catalogue};
  ProgramLocation location;
  MailboxSettings mailbox;
  const Site site{location, mailbox};
  Selection selection(nls, trace);
  ReadStatusList readStatus;
  CharsetTables charsets(platform.files, trace, location);
  HeaderDecoding decoding(nls, charsets, trace);
  TunePlayer tunePlayer(platform.speaker, platform.tick);
  EndTunes tunes(tunePlayer, platform.speaker, platform.console, trace);

  startUp(run, location, mailbox, charsets, tunePlayer);
  const HeapErrorHandler heapErrors(programOutput, options, out, trace, platform.system, &tunes);

  // The main sequence. From here the options are read once; afterwards they
  // are only read.
  chooseLanguage(run, catalogue);
  // The site's query programs, and where a failure to start one goes.
  const QueryProgramServices queries{platform.processes, platform.console, programOutput, trace,
                                     diagnostics};
  RunStart start = establishRun(run, queries, screen, site, options, selection);
  // A check goes on without a user, to say so with the rest.
  const bool checking = recorder && (!start.end || start.end->reason == RunEndReason::IllegalUser);
  if (start.end && !checking) return endRun(*start.end, options, out, trace, tunes);
  User& user = start.user;
  const Options& settled = options;
  std::string noticeboardServer;
  if (!start.end) {
    locateMail(run, queries, site, settled, user);
    useMailboxCharsets(nls, catalogue, settled, mailbox, charsets);
    readStatus = readNoticeboardState(run, mailbox, settled, selection);
    noticeboardServer = noticeboardServerOf(netware, settled.noticeboardRoot);
  }
  if (checking)
    return checkSite(SiteCheckServices{*recorder, run, catalogue, decoding},
                     LearnedRun{location, settled, user, mailbox, selection, readStatus,
                                noticeboardServer, start.nowPacked},
                     out);
  printRunHeading(run, screen, settled, user, selection);
  // The run's count: the exit code. Each check hands back the count with
  // what it found added.
  const NoticeboardViewer viewer = viewerOf(netware, user, noticeboardServer);
  const NoticeboardReader reader{viewer, selection, readStatus, start.nowPacked};
  std::int16_t messageCount = checkNoticeboards(run, screen, site, settled, reader, decoding);
  NewMailScan mailScan(run, decoding, screen, settled);
  messageCount = checkMailbox(run, mailScan, site, settled, user, messageCount);
  return endRun(finishRun(trace, messageCount), settled, out, trace, tunes);
}

}  // namespace

int runProgram(platform::Platform& platform) {
  if (!asksSiteCheck(platform.system.parameters())) return runOn(platform, nullptr);
  SiteCheckRecorder recorder(platform);
  return runOn(recorder.platform(), &recorder);
}

}  // namespace tessaryn
