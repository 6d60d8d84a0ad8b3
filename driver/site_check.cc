/*
 * Reports what the run's steps learned about the site, section by section, and returns the exit
 * status. Sections print their labelled lines through Report at once, while problems are collected
 * there and printed at the end. Places turns paths into shown text and remembers the drives they
 * name, so its drive report has to follow the sections that name places and precede the finish.
 * Noticeboards and new mail are counted by the scan classes themselves, working on a silenced copy
 * of the run's options.
 */
#include "driver/site_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mailbox/all_servers_scan.h"
#include "mailbox/new_mail_scan.h"
#include "mailbox/user_mailbox.h"
#include "noticeboards/descriptor.h"
#include "noticeboards/tree_scan.h"
#include "platform/site_environment.h"
#include "services/text.h"

namespace tessaryn {
namespace {

// The column at which the text of a report line starts, unless the label is too long for it.
constexpr std::size_t kLabelWidth = 17;

// The lines of the report, and its problems, which come last.
class Report {
 public:
  explicit Report(ConsoleOutput& out) : out_(out) {}

  // Pads the label to 17 columns, or to one more than its own length if that is greater, so at
  // least one blank parts label and text. "noticeboard root" has 16 characters and gets one blank;
  // a label of 20 is widened to 21.
  void line(std::string_view label, std::string_view text) {
    std::string shown(label);
    shown.resize(std::max(kLabelWidth, shown.size() + 1), ' ');
    out_.consoleWriteLine(shown + std::string(text));
  }
  // Only stores the text; it is printed by finish, so sections can report a problem in the middle
  // of their lines without breaking up the report.
  void problem(std::string text) { problems_.push_back(std::move(text)); }

  // Must be the last call on the report, since a problem added later would neither be printed nor
  // change the status. One problem is enough for status 1.
  int finish() {
    for (const std::string& problem : problems_) out_.consoleWriteLine("problem: " + problem);
    if (problems_.empty()) out_.consoleWriteLine("no problems found");
    return problems_.empty() ? 0 : 1;
  }

 private:
  ConsoleOutput& out_;
  std::vector<std::string> problems_;
};

// The drive letter of a DOS path "C:...", upper case.
std::optional<char> driveOf(std::string_view path) {
  // The length test comes first because it guards both index reads. The casts to unsigned char are
  // needed since the character functions are undefined for negative values. "c:\mail" gives 'C'; a
  // path with no drive, such as "\mail", gives nothing.
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])))
    return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

// What the check says of the places it names.
class Places {
 public:
  Places(platform::FileSystem& files, const Diagnostics& diagnostics, Report& report)
      : files_(files), diagnostics_(diagnostics), report_(report) {}

  // `path`, and where it lies on the host when that reads otherwise.
  std::string shown(std::string_view path) {
    // Showing a path also registers its drive, which is how a drive gets its line in reportDrives
    // even if nobody asks whether it is mapped.
    noteDrive(path);
    const std::optional<std::string> host = files_.hostPath(path);
    if (!host || *host == path) return std::string(path);
    return std::string(path) + " = " + *host;
  }

  // Whether the drive `path` names (if any) is mapped; when it is not,
  // `what` is among the things the drive's problem names.
  bool onMappedDrive(std::string_view what, std::string_view path) {
    // A path without a drive letter passes as mapped, as there is no drive to complain about. On
    // false the caller should skip its scan and add no problem of its own: reportDrives names the
    // thing under the drive's single problem.
    const std::optional<char> letter = driveOf(path);
    if (!letter || mapped(*letter)) return true;
    unmapped_[*letter].push_back(std::string(what) + " " + std::string(path));
    return false;
  }

  // Each drive the places named and the host directory it maps to; one
  // problem for each drive that nothing maps, with what lies on it.
  void reportDrives() {
    // The set yields each drive once and in letter order, however many places named it.
    for (char letter : drives_) {
      const std::string root = std::string(1, letter) + ":\\";
      const std::optional<std::string> host = files_.hostPath(root);
      const std::string unmapped = diagnostics_.reasonFor(platform::unmappedDriveFailure(letter));
      report_.line(std::string("drive ") + letter + ":", host ? *host : "not mapped");
      if (host) continue;
      std::string onIt;
      // Joins what lies on the drive behind the reason: the first entry follows ": ", later ones
      // ", ". A drive that was only shown, and never asked about through onMappedDrive, has an
      // empty list, and its problem is the bare reason.
      for (const std::string& thing : unmapped_[letter])
        onIt += (onIt.empty() ? ": " : ", ") + thing;
      report_.problem(unmapped + onIt);
    }
  }

 private:
  void noteDrive(std::string_view path) {
    if (const std::optional<char> letter = driveOf(path)) drives_.insert(*letter);
  }
  // Asks for the host path of the drive's root instead of the full path, so the answer concerns
  // the drive alone and not the directories below it.
  bool mapped(char letter) {
    noteDrive(std::string(1, letter) + ":");
    return files_.hostPath(std::string(1, letter) + ":\\").has_value();
  }

  platform::FileSystem& files_;
  const Diagnostics& diagnostics_;
  Report& report_;
  std::set<char> drives_;
  std::map<char, std::vector<std::string>> unmapped_;
};

// The environment as the run reads it, and where each value came from.
struct Environment {
  // A reference, so the platform's system must outlive this object; the site environment beside it
  // is held by value.
  const platform::System& system;
  platform::SiteEnvironment site;

  std::optional<std::string> value(std::string_view name) const { return system.environment(name); }
  // Meant for a name that has a value, since an unset one would also be answered with "the
  // environment". A value used from site.env is tested first; the second test finds names set in
  // both places, and relies on each of them being a key of site.values, as the find result is
  // dereferenced directly.
  std::string origin(std::string_view name) const {
    if (site.usedValue(name)) return "site.env";
    if (site.setByEnvironment.contains(name))
      return "the environment; site.env's " + site.values.find(name)->second + " is not used";
    return "the environment";
  }
};

// The expiry mode is tested before the run mode and outranks it, so a run with both set is called
// "expiry".
std::string_view modeName(const Options& options) {
  if (options.expiryMode) return "expiry";
  switch (options.runMode) {
    case RunMode::MailCount: return "new-mail count";
    case RunMode::MailListing: return "new-mail listing";
    default: return "noticeboard information";
  }
}

// The switch has no default, which lets a compiler warn when a new source is added without a text
// here.
std::string_view sourceName(UserNameSource source) {
  switch (source) {
    case UserNameSource::Option: return "the option -u";
    case UserNameSource::QueryProgram: return "the site's user-name query program";
    case UserNameSource::NetWareLogin: return "the NetWare login";
    case UserNameSource::Environment: return "PMUSER";
    case UserNameSource::None: break;
  }
  return "nowhere";
}

void reportUser(const LearnedRun& run, Report& report) {
  if (run.user.nameSource != UserNameSource::None) {
    report.line("user",
                run.user.name + " (from " + std::string(sourceName(run.user.nameSource)) + ")");
    return;
  }
  // Without a name source there are two cases: an empty name means none was found, while a name
  // that is present was found but refused. Both are problems, each with its own advice.
  report.line("user", run.user.name.empty() ? "none" : run.user.name + ": not usable");
  report.problem(
      run.user.name.empty()
          ? "no user name: set PMUSER, or give -u:NAME"
          : "the user name " + run.user.name +
                " cannot stand in a mailbox path (no \\, / or :): set PMUSER, or give -u:NAME");
}

void reportSiteEnvironment(const Environment& environment, const LearnedRun& run,
                           const Diagnostics& diagnostics, Report& report) {
  const platform::SiteEnvironment& site = environment.site;
  // An empty host path stands for no site.env at all. That is a normal state: it gets a line that
  // tells where the file was looked for, but no problem.
  if (site.hostPath.empty()) {
    report.line("site.env", "none (looked for beside the program" +
                                std::string(run.location.configDirectory.empty()
                                                ? ")"
                                                : " and in " + run.location.configDirectory + ")"));
    return;
  }
  report.line("site.env", site.hostPath + (site.readFailure ? ": cannot be read" : ": read"));
  if (site.readFailure)
    report.problem("cannot read the site file " + site.hostPath + ": " +
                   diagnostics.reasonFor(*site.readFailure) + " (let every user read it)");
  // The hint about the permitted variables hangs on the problem text ending in " sets". Whoever
  // rewords those texts in the site environment must keep that ending or change the test here.
  for (const std::string& problem : site.problems)
    report.problem("site.env " + site.hostPath + " " + problem +
                   (problem.ends_with(" sets")
                        ? " (it sets NB, PMRSC, NW_STATION and the DOS_ variables)"
                        : ""));
}

void reportEnvironment(const Environment& environment, Report& report) {
  std::vector<std::string> names = {"NB", "PMUSER", "PMRSC", "NW_STATION"};
  // Drive variables are listed only when set, to spare up to 26 "unset" lines; the other names are
  // always listed. With DOS_DRIVE_F set, its line comes between NW_STATION and DOS_COUNTRY.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (environment.value(std::string("DOS_DRIVE_") + letter))
      names.push_back(std::string("DOS_DRIVE_") + letter);
  for (const char* name : {"DOS_COUNTRY", "DOS_CODEPAGE", "DOS_CONSOLE", "DOS_SPEAKER"})
    names.emplace_back(name);
  for (const std::string& name : names) {
    const std::optional<std::string> value = environment.value(name);
    report.line(name, value ? *value + " (from " + environment.origin(name) + ")" : "unset");
  }
}

// The site's own files the run's steps opened, with where they lie.
void reportSiteFiles(const SiteCheckRecorder& recorder, const LearnedRun& run, const Nls& nls,
                     Places& places, const Diagnostics& diagnostics, Report& report) {
  const std::string optionFile = nls.upperCase(run.location.baseName) + ".CFG";
  // The array holds views, the first of them into optionFile, so that string has to stay alive and
  // unchanged for as long as the array is used. The names are in upper case because they are
  // compared with upper-cased paths.
  const std::array<std::string_view, 9> siteFiles = {optionFile,     "PMSYSTEM.INI", "PMAIL.CFG",
                                                     "PMDFLTS.INI",  "PMAIL.INI",    "CNMAIL.PRO",
                                                     "WINPMAIL.PRO", "NB.OFF",       "NB.ON"};
  std::set<std::string> shown;
  for (const Looked& looked : recorder.filesOpened()) {
    const std::string upper = nls.upperCase(looked.path);
    // Cuts off everything up to the last separator, so "C:\PMAIL\NB.ON" gives "NB.ON". With no
    // separator find_last_of returns npos, and adding 1 wraps to 0, which keeps the whole path.
    const std::string name = upper.substr(upper.find_last_of("\\/:") + 1);
    if (std::find(siteFiles.begin(), siteFiles.end(), name) == siteFiles.end()) continue;
    // A file opened several times is reported once, with the result of its first opening. The
    // upper-cased path is the key, so spellings that differ only in case count as one file, while
    // the same name in another directory gets a line of its own.
    if (!shown.insert(upper).second) continue;
    // A file that is not there is a state and no problem; only an opening that failed for another
    // reason becomes one below.
    const bool missing = looked.result == dos::kFileNotFound || looked.result == dos::kPathNotFound;
    std::string state = looked.result == dos::kSuccess ? "read"
                        : missing                      ? "not there"
                                                       : "cannot be read";
    std::string label = name;
    for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    report.line(name == optionFile ? "option file" : label,
                places.shown(looked.path) + ": " + state);
    if (!missing && looked.result != dos::kSuccess)
      report.problem("cannot read " + looked.path + ": " + diagnostics.reasonFor(looked.failure));
  }
  // Each recorded start gets its own line, with no check for repeats. A program is told apart by
  // its path alone: if it is not the user query program of the mailbox settings, it is called the
  // new-mail query program.
  for (const Looked& started : recorder.programsStarted()) {
    const std::string what = started.path == run.mailbox.userQueryProgram
                                 ? "the user-name query program"
                                 : "the new-mail query program";
    report.line("query program",
                places.shown(started.path) +
                    (started.result == dos::kSuccess ? ": ran" : ": did not start"));
    if (started.result != dos::kSuccess)
      report.problem(what + " " + started.path + " did not start: " +
                     diagnostics.reasonFor(started.failure) + " (fix its line in pmsystem.ini)");
  }
}

std::string_view hiddenReason(HiddenBecause why) {
  switch (why) {
    case HiddenBecause::AccessList: return "its access list leaves the user out";
    case HiddenBecause::SwitchedOff: return "switched off by nb.off";
    case HiddenBecause::NotSelected: return "not among those -n or nb.on select";
  }
  return "";
}

// The options of the walk: the run's, with nothing printed, marked, deleted
// or read past the directory listings. -1 stays: the walk takes no longer
// than the run's.
Options walkOptions(const Options& options) {
  // Works on a copy, so the run's own options stay as they were. What is not overwritten here,
  // such as the expiry mode, still steers the scans, and the counts follow the run's mode.
  Options quiet = options;
  quiet.noOutput = true;
  quiet.markRead = false;
  quiet.killExpired = false;
  quiet.messageInfo = false;
  quiet.pageLength = kNoPaging;
  return quiet;
}

void reportNoticeboards(const SiteCheckServices& services, const LearnedRun& run,
                        const Environment& environment, Places& places, Report& report) {
  platform::Platform& platform = services.recorder.platform();
  // With the root switched off there is nothing to walk, so neither the root's path nor its drive
  // is reported.
  if (run.selection.rootSwitchedOff()) {
    report.line("noticeboards", "switched off by <ROOT> in nb.off");
    return;
  }
  std::string root = run.options.noticeboardRoot;
  const bool named = !root.empty();
  if (!named) root = fileBesideProgram(run.location, platform.files, "NB");
  // NB is cut to kMaxRootPath before the comparison, so that a longer value still matches a root
  // stored at that length. The source is told by equal text: a root that differs from NB is put
  // down to -d.
  const bool fromNb =
      named && environment.value("NB") && cutTo(*environment.value("NB"), kMaxRootPath) == root;
  report.line("noticeboard root",
              places.shown(root) + (named ? (fromNb ? " (from NB)" : " (from -d)")
                                          : " (NB unset: the default beside the program)"));
  // Stops before the walk when the drive is unmapped; otherwise the failing walk would report a
  // second problem for the same cause.
  if (!places.onMappedDrive("the noticeboard root", root)) return;

  const Options quiet = walkOptions(run.options);
  ConsoleOutput silent(platform, services.run.output, services.run.nls, services.catalogue, quiet);
  // The group test captures services and run by reference and asks for membership only when the
  // scan calls it, so both must outlive the scan.
  const NoticeboardViewer viewer{
      run.user.name, run.user.supervisorEquivalent, [&services, &run](std::string_view group) {
        return isGroupMember(services.run.netware, run.user.name, group, run.noticeboardServer);
      }};
  NoticeboardScan scan(services.run, Screen{silent, services.catalogue}, quiet,
                       NoticeboardReader{viewer, run.selection, run.readStatus, run.nowPacked},
                       services.decoding);
  std::vector<HiddenNoticeboard> hidden;
  // The callback has to be set before the summary runs, as the hidden boards are told during the
  // walk. They are gathered so that their lines can follow the count.
  scan.tellHidden([&hidden](const HiddenNoticeboard& board) { hidden.push_back(board); });
  const NoticeboardSummary summary = scan.runNoticeboardSummary(root);
  // A negative count means that the root itself could not be read, unlike 0, which is a walk that
  // found no messages. The failure then decides the advice: an unmapped drive, something missing,
  // or a read error.
  if (summary.count < 0) {
    const platform::HostFailure& failure = summary.rootFailure;
    const bool missing = failure.dosError == dos::kFileNotFound ||
                         failure.dosError == dos::kPathNotFound ||
                         failure.dosError == dos::kSuccess;
    report.line("noticeboards", "none: no nb.id in the root");
    if (failure.unmappedDrive)
      report.problem("the noticeboard root " + root + ": " +
                     services.run.diagnostics.reasonFor(failure));
    else if (missing) {
      // The directory itself, or (a drive's root) anything in it.
      auto found = [&platform](const std::string& pattern) {
        // Both a null search and a search without a first entry count as not found; the error
        // value is needed only for the call.
        dos::DosError error = dos::kSuccess;
        platform::DirEntry entry;
        const auto search = platform.files.findFirst(pattern, platform::attribute::kAll, error);
        return search && search->next(entry);
      };
      const bool there = found(root) || found(root + "\\*.*");
      // The advice depends on whether the directory exists: one without nb.id is the wrong place,
      // an absent one a wrong path. If the default root was used, the text adds where NB can be
      // set.
      report.problem("the noticeboard root " + root +
                     (there ? " holds no nb.id" : " is not there") + ": set NB" +
                     std::string(named ? "" : " (in the environment or site.env)") +
                     " to the directory that holds the site's nb.id");
    } else
      report.problem("cannot read " + root +
                     "\\nb.id: " + services.run.diagnostics.reasonFor(failure));
    return;
  }
  report.line("noticeboards",
              std::to_string(summary.count) +
                  (run.options.expiryMode ? " expired messages" : " new or unread messages"));
  for (const HiddenNoticeboard& board : hidden)
    report.line("not seen", board.fullName + ": " + std::string(hiddenReason(board.why)));
}

// Expects that the caller has already found the home mailbox on a mapped drive, since a failed
// search here is reported simply as a missing file.
void reportReadStatus(platform::FileSystem& files, const LearnedRun& run, Places& places,
                      const Diagnostics& diagnostics, Report& report) {
  const std::string path = run.mailbox.homeMailbox + "\\NB.PM#";
  dos::DosError error = dos::kSuccess;
  // Directories are left out of the search, so one that happens to bear this name is not taken for
  // the read status file.
  std::unique_ptr<platform::DirectorySearch> search =
      files.findFirst(path, platform::attribute::kAll & ~platform::attribute::kDirectory, error);
  platform::DirEntry entry;
  if (!search || !search->next(entry)) {
    report.line("read status", places.shown(path) + ": not there (every message counts as unread)");
    return;
  }
  const std::size_t records = run.readStatus.records().size();
  std::string state = std::to_string(records) + (records == 1 ? " record" : " records");
  // The order of the tests matters: an unreadable file replaces the record count, and only a
  // readable one is judged by its read-only attribute. Deliberate read-only is asked before the
  // last branch, so that it is not reported as a problem.
  if (run.readStatus.fileUnread()) {
    state = "cannot be read";
    report.problem("cannot read the read status " + path + ": " +
                   diagnostics.reasonFor(diagnostics.reasons().failureFor(dos::kAccessDenied)) +
                   " (let the user read and write it)");
  } else if (!(entry.attributes & platform::attribute::kReadOnly)) {
    state += ", writable";
  } else if (files.readOnlyOnPurpose(path)) {
    state += ", read-only on purpose (-y leaves it as it is)";
  } else {
    state += ", not writable by this user";
    report.problem("the read status " + path +
                   " is read-only for this user: -y cannot save it (let the user write it)");
  }
  report.line("read status", places.shown(path) + ": " + state);
}

void reportMailbox(const SiteCheckServices& services, const LearnedRun& run, Places& places,
                   Report& report) {
  // Without a usable user name no mailbox can be located. Nothing is printed, because reportUser
  // has already recorded the problem.
  if (run.user.nameSource == UserNameSource::None) return;
  platform::FileSystem& files = services.recorder.platform().files;
  const MailboxSettings& mailbox = run.mailbox;
  if (run.options.expiryMode && !run.options.messageInfo) {
    report.line("mailbox", "not looked at in the expiry mode");
    return;
  }
  // In the expiry mode, reached here only with message information on, the home mailbox is passed
  // over without a line, and the report goes on to the new mail.
  if (mailbox.homeIsMailbox && !run.options.expiryMode) {
    report.line("home mailbox", places.shown(mailbox.homeMailbox));
    if (places.onMappedDrive("the home mailbox", mailbox.homeMailbox))
      reportReadStatus(files, run, places, services.run.diagnostics, report);
  } else if (!run.options.expiryMode) {
    report.line("home mailbox", "none (no nb.off, nb.on or read status)");
  }
  // The check counts new mail even if the run was not asked to; this suffix marks such a count as
  // one the run would make only with -m.
  const std::string_view withM = run.options.checkMailbox ? "" : " (counted with -m)";
  const Options quiet = walkOptions(run.options);
  ConsoleOutput silent(services.recorder.platform(), services.run.output, services.run.nls,
                       services.catalogue, quiet);
  NewMailScan scan(services.run, services.decoding, Screen{silent, services.catalogue}, quiet);
  if (run.options.networked && !run.user.currentServerOnly) {
    // As the run does: the mailbox on every attached server.
    MailboxSettings located = mailbox;
    // The settings and the user are copied because they are worked on anew for each server, and
    // what the run learned must remain unchanged for the rest of the report.
    User user = run.user;
    std::vector<std::string> folders;
    auto locate = [&](std::string_view server) {
      locateUserMailbox(services.run, Site{run.location, located}, user, server);
      // The mailbox test comes first, so a server without a mailbox for the user adds neither a
      // folder line nor an entry to the drive's problem.
      if (located.inboxIsMailbox && places.onMappedDrive("the new-mail folder", located.inboxDir))
        folders.push_back("[" + std::string(server) + "] " + places.shown(located.inboxDir));
      return ServerMailbox{located, user.objectId};
    };
    // The scan calls locate for the servers and fills the folder list meanwhile, so the folders
    // can be printed only after it returns. The result counts mailboxes that have new mail, not
    // messages.
    const int withMail = scanAllServers(services.run.netware, locate, scan, 0);
    for (const std::string& folder : folders) report.line("new-mail folder", folder);
    report.line("new mail", std::to_string(withMail) + (withMail == 1 ? " mailbox" : " mailboxes") +
                                " with new mail" + std::string(withM));
    return;
  }
  if (!mailbox.inboxIsMailbox) {
    report.line("new-mail folder", "none");
    return;
  }
  std::string counted;
  // On an unmapped drive the scan is skipped and the count text stays empty: the line then shows
  // the folder alone instead of a misleading "0 new messages".
  if (places.onMappedDrive("the new-mail folder", mailbox.inboxDir)) {
    const int count = scan.countMailbox(mailbox, "");
    counted = ": " + std::to_string(count) + (count == 1 ? " new message" : " new messages");
  }
  report.line("new-mail folder", places.shown(mailbox.inboxDir) + counted + std::string(withM));
}

// A station file that NW_STATION names and the platform could not load
// leaves the run standalone.
void reportStation(const SiteCheckServices& services, const Environment& environment,
                   Report& report) {
  const std::optional<std::string> station = environment.value("NW_STATION");
  report.line("NetWare", services.run.netware.present() ? "the station of NW_STATION"
                                                        : "none (a standalone PC)");
  // An empty NW_STATION is treated like an unset one. The problem arises only if a station was
  // named and NetWare is still absent; a standalone PC by choice passes.
  if (station && !station->empty() && !services.run.netware.present())
    report.problem("NW_STATION names " + *station +
                   ", which cannot be read as a station file: set NW_STATION to the station "
                   "file, or leave it unset for a standalone PC");
}

void reportNational(const SiteCheckServices& services, const Environment& environment,
                    Report& report) {
  const platform::Platform& platform = services.recorder.platform();
  report.line("country", std::to_string(platform.country.countryInfo().countryCode) +
                             ", code page " + std::to_string(services.run.nls.codePage()) +
                             ", messages of language " +
                             std::to_string(services.catalogue.languageSlot()) + " (resource " +
                             services.catalogue.resourceCode() + ")");
  report.line("console", environment.value("DOS_CONSOLE").value_or("from the locale"));
  const std::string speaker = environment.value("DOS_SPEAKER").value_or("auto");
  report.line("speaker", speaker + " (the check plays nothing)");
  // Asks the host's speaker for a failure to open and turns it into a problem, so a bad speaker
  // device alone makes the exit status 1.
  if (const std::optional<platform::HostFailure> failure =
          services.recorder.host().speaker.openFailure())
    report.problem("cannot open the speaker device " + speaker + ": " +
                   services.run.diagnostics.reasonFor(*failure) + " (set DOS_SPEAKER)");
}

}  // namespace

int checkSite(const SiteCheckServices& services, const LearnedRun& run, ConsoleOutput& out) {
  platform::Platform& platform = services.recorder.platform();
  Report report(out);
  Places places(platform.files, services.run.diagnostics, report);
  // Shared by the sections below, so that they name the same value and origin for a variable.
  const Environment environment{platform.system, platform.system.siteEnvironment()};
  report.line("site check", "of a " + std::string(modeName(run.options)) +
                                " run: nothing is saved, deleted or played");
  report.line("program", platform.system.programPath());
  reportUser(run, report);
  reportSiteEnvironment(environment, run, services.run.diagnostics, report);
  reportSiteFiles(services.recorder, run, services.run.nls, places, services.run.diagnostics,
                  report);
  reportEnvironment(environment, report);
  reportStation(services, environment, report);
  reportNoticeboards(services, run, environment, places, report);
  reportMailbox(services, run, places, report);
  reportNational(services, environment, report);
  // Has to come after the sections above, which register the drives and the things on them, and
  // before finish, which prints the problems it adds.
  places.reportDrives();
  return report.finish();
}

}  // namespace tessaryn
