#include "mailbox/profile_settings.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "mailbox/fixed_profile.h"
#include "mailbox/settings_lines.h"
#include "services/program_location.h"
#include "services/text.h"
#include "services/text_file_reader.h"

namespace tessaryn {

namespace {

constexpr std::size_t kHomeWidth = 79;
constexpr std::size_t kProfilePathWidth = 79;
// Both the number of known keys and the number of matching lines after which reading stops.
constexpr int kProfileKeys = 5;

// Decides the reader in tryProfile. A new kind needs a branch there, since whatever is neither
// SettingsLines nor CnmailPro is read with the Winpmail layout.
enum class ProfileKind { SettingsLines, CnmailPro, WinpmailPro };

struct Candidate {
  std::string path;
  ProfileKind kind;
};

void traceAttempt(Trace& trace, const std::string& path, dos::DosError error) {
  trace.line("# " + path + " IOresult=" + std::to_string(error));
}

// Reads "pmail.ini" or "pmdflts.ini" until its end or the fifth matching line
// (a key that occurs twice counts twice); the home mailbox location it gives.
std::string readSettingsProfile(const Nls& nls, Trace& trace, TextFileReader& file,
                                MailboxSettings& mailbox) {
  enum Field { Home, MhsName, MhsDir, MhsAddress, ScanMhsDir };
  const std::array<std::string, kProfileKeys> keys{
      settingKey("Home mailbox location", nls), settingKey("MHS mailbox name", nls),
      settingKey("MHS Application directory", nls), settingKey("MHS address", nls),
      settingKey("Scan MHS application directory", nls)};
  std::string home;
  int found = 0;
  std::string line;
  while (found < kProfileKeys && file.nextLine(line, kMaxSettingsLine)) {
    trace.line("#   [" + line + "]");
    auto setting = parseSetting(line, nls);
    if (!setting) continue;
    auto match = std::find(keys.begin(), keys.end(), setting->key);
    if (match == keys.end()) continue;
    ++found;
    const std::string& value = setting->value;
    switch (static_cast<Field>(match - keys.begin())) {
      case Home: home = cutTo(value, kHomeWidth); break;
      case MhsName: mailbox.mhsMailboxName = cutTo(value, kMaxMhsName); break;
      case MhsDir: mailbox.mhsApplicationDir = cutTo(value, kMaxMhsName); break;
      case MhsAddress: mailbox.mhsAddress = cutTo(value, kMaxMhsAddress); break;
      case ScanMhsDir:
        mailbox.scanMhsApplicationDir = !value.empty() && value.front() == 'Y';
        break;
    }
  }
  return home;
}

// Reads the candidate when it opens (kSuccess); why it did not open else.
dos::DosError tryProfile(platform::FileSystem& files, const Nls& nls, Trace& trace,
                         const Candidate& candidate, MailboxSettings& mailbox, std::string& home) {
  // The candidates lie side by side: the first one missing has the
  // mailbox listed, which answers for the others.
  if (files.missingFromKeptListing(candidate.path)) {
    traceAttempt(trace, candidate.path, dos::kFileNotFound);
    return dos::kFileNotFound;
  }
  if (candidate.kind == ProfileKind::SettingsLines) {
    TextFileReader file(files);
    dos::DosError error = file.open(candidate.path);
    traceAttempt(trace, candidate.path, error);
    if (error != dos::kSuccess) return error;
    home = readSettingsProfile(nls, trace, file, mailbox);
    return dos::kSuccess;
  }
  platform::OpenFile file;
  dos::DosError error = platform::openFile(files, candidate.path, platform::FileAccess::Read,
                                           platform::FileSharing::DenyNone, file);
  traceAttempt(trace, candidate.path, error);
  if (error != dos::kSuccess) return error;
  const FixedProfile profile = readFixedProfile(
      file, candidate.kind == ProfileKind::CnmailPro ? kCnmailProLayout : kWinpmailProLayout);
  // Only read: a close that fails loses nothing.
  static_cast<void>(file.close());
  home = profile.homeMailbox;
  mailbox.mhsMailboxName = profile.mhsMailboxName;
  mailbox.mhsApplicationDir = profile.mhsApplicationDir;
  mailbox.mhsAddress = profile.mhsAddress;
  mailbox.scanMhsApplicationDir = profile.scanMhsApplicationDir;
  return dos::kSuccess;
}

}  // namespace

void readProfileSettings(platform::FileSystem& files, const Nls& nls, Trace& trace,
                         const ProgramLocation& location, MailboxSettings& mailbox) {
  const std::array<Candidate, 6> candidates{{
      {mailbox.inboxDir + "\\pmail.ini", ProfileKind::SettingsLines},
      {mailbox.inboxDir + "\\cnmail.pro", ProfileKind::CnmailPro},
      {mailbox.inboxDir + "\\winpmail.pro", ProfileKind::WinpmailPro},
      {mailbox.homeMailbox + "\\cnmail.pro", ProfileKind::CnmailPro},
      {mailbox.homeMailbox + "\\winpmail.pro", ProfileKind::WinpmailPro},
      {fileBesideProgram(location, files, "pmdflts.ini"), ProfileKind::SettingsLines},
  }};

  // The home mailbox location is taken as the profile writes it: no tilde
  // codes are expanded and its case is kept.
  std::string home;
  bool read = false;
  // A path tried already (the inbox is the home mailbox) is not asked again:
  // it failed a moment ago, and is traced as it failed.
  std::vector<std::pair<std::string, dos::DosError>> failed;
  for (const Candidate& candidate : candidates) {
    mailbox.profileFile = candidate.path;
    const auto earlier = std::find_if(failed.begin(), failed.end(), [&](const auto& tried) {
      return tried.first == candidate.path;
    });
    if (earlier != failed.end()) {
      traceAttempt(trace, candidate.path, earlier->second);
      continue;
    }
    const dos::DosError error = tryProfile(files, nls, trace, candidate, mailbox, home);
    if ((read = error == dos::kSuccess)) break;
    failed.emplace_back(candidate.path, error);
  }
  if (!read) mailbox.profileFile.clear();
  // A home the profile names is the user's mailbox.
  if (home.empty())
    home = mailbox.homeMailbox;
  else
    mailbox.homeIsMailbox = true;
  mailbox.homeMailbox = cutTo(home, kMaxMailboxDir);
  mailbox.profileFile = cutTo(nls.upperCase(mailbox.profileFile), kProfilePathWidth);
}

}  // namespace tessaryn
