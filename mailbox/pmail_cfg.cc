/*
 * Opens the template file beside the program and copies two texts out of it by offset, each cut to
 * the template limit. One open handle serves both reads, and each template is traced once it is
 * read.
 */
#include "mailbox/pmail_cfg.h"

#include <string>

#include "mailbox/fixed_layout.h"
#include "services/program_location.h"
#include "services/text.h"

namespace tessaryn {

std::optional<MailboxTemplates> readPmailCfg(platform::FileSystem& files,
                                             const ProgramLocation& location, Trace& trace) {
  const std::string path = fileBesideProgram(location, files, "pmail.cfg");
  trace.text("# " + path);
  platform::OpenFile file;
  dos::DosError error = platform::openFile(files, path, platform::FileAccess::Read,
                                           platform::FileSharing::DenyNone, file);
  trace.text(" ioresult=" + std::to_string(error));
  // The line is ended before the result is tested, so a failed open leaves a complete trace line
  // too.
  trace.endLine();
  if (error != dos::kSuccess) return std::nullopt;

  MailboxTemplates templates;
  templates.newMail = cutTo(readTextAt(file, kPmailCfgNewMailOffset), kMaxTemplate);
  trace.line("# pmail.cfg [1]=" + templates.newMail);
  templates.home = cutTo(readTextAt(file, kPmailCfgHomeOffset), kMaxTemplate);
  trace.line("# pmail.cfg [2]=" + templates.home);
  // Only read: a close that fails loses nothing.
  static_cast<void>(file.close());
  return templates;
}

}  // namespace tessaryn
