/*
 * Reads the site's file line by line and stores the values of three known keys through pointers
 * into the mailbox. Each line is traced raw, then parsed; lines that are no setting or have
 * another key change nothing.
 */
#include "mailbox/site_settings.h"

#include <array>
#include <string>

#include "mailbox/settings_lines.h"
#include "services/program_location.h"
#include "services/text.h"
#include "services/text_file_reader.h"

namespace tessaryn {

namespace {
constexpr std::size_t kSiteValueWidth = 79;
}

void readSiteSettings(platform::FileSystem& files, const Nls& nls, Trace& trace,
                      const ProgramLocation& location, MailboxSettings& mailbox) {
  // Done before the open, so that a missing file cannot leave an earlier query program in force.
  mailbox.inboxQueryProgram.clear();
  mailbox.userQueryProgram.clear();

  const std::string path = fileBesideProgram(location, files, "pmsystem.ini");
  // The path is written before the open and the result code after it, together making one trace
  // line.
  trace.text("# " + path);
  TextFileReader file(files);
  dos::DosError error = file.open(path);
  trace.text(std::string(" ").append(std::to_string(error)));
  trace.endLine();
  if (error != dos::kSuccess) return;

  // The file's other settings (the outgoing delivery path and its query
  // program) belong to the mail system's own clients and are passed over.
  struct Key {
    std::string name;
    std::string* field;
  };
  // settingKey gives the names the form parseSetting gives its keys, so == is enough below. The
  // pointers stay valid because `mailbox` outlives this call.
  const std::array<Key, 3> keys{{
      {settingKey("Static new mail directory path", nls), &mailbox.staticInboxDir},
      {settingKey("Query program for new mail directory", nls), &mailbox.inboxQueryProgram},
      {settingKey("Query program for user name", nls), &mailbox.userQueryProgram},
  }};

  std::string line;
  // Reads to the end of the file; a repeated key overwrites the earlier value.
  while (file.nextLine(line, kMaxSettingsLine)) {
    trace.line("#   [" + line + "]");
    auto setting = parseSetting(line, nls);
    if (!setting) continue;
    for (const Key& key : keys)
      if (setting->key == key.name) *key.field = cutTo(setting->value, kSiteValueWidth);
  }
}

}  // namespace tessaryn
