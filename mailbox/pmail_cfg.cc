#include "mailbox/pmail_cfg.h"

#include <string>

#include "mailbox/fixed_layout.h"
#include "services/program_location.h"
#include "services/text.h"

namespace tessaryn {

std::optional<MailboxTemplates> readPmailCfg(Run& run) {
  auto& files = run.platform.files;
  const std::string path = fileBesideProgram(run.location, files, "pmail.cfg");
  run.trace.text("# " + path);
  platform::FileHandle file = -1;
  platform::DosError error =
      files.open(path, platform::FileAccess::Read, platform::FileSharing::DenyNone, file);
  run.trace.text(" ioresult=" + std::to_string(error));
  run.trace.endLine();
  if (error != platform::dos::kSuccess) return std::nullopt;

  MailboxTemplates templates;
  templates.newMail = cutTo(readTextAt(files, file, kPmailCfgNewMailOffset), kMaxTemplate);
  run.trace.line("# pmail.cfg [1]=" + templates.newMail);
  templates.home = cutTo(readTextAt(files, file, kPmailCfgHomeOffset), kMaxTemplate);
  run.trace.line("# pmail.cfg [2]=" + templates.home);
  files.close(file);
  return templates;
}

}  // namespace tessaryn
