#pragma once
// The one translation table that is current for the bytes 128-255 of
// encoded words, and where it comes from: a Pegasus Mail resource file or
// the stand-alone table file "pm-lmtt", both read only. A charset without a
// table gets the identity under the name "US-ASCII"; nothing here is ever
// reported to the user, only traced.
//
// With resource extensions set (message information on) the resource file
// is searched once, at the first selection that needs a table, and then kept
// open, or its absence remembered, for the rest of the run. Without them
// every selection that needs a table opens, reads and closes the stand-alone
// file beside the program.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "messages/resource_file.h"
#include "platform/file_system.h"
#include "services/program_location.h"
#include "services/trace.h"

namespace tessaryn {

inline constexpr std::string_view kNoTableName = "US-ASCII";

class CharsetTables {
 public:
  CharsetTables(platform::FileSystem& files, Trace& trace, const ProgramLocation& location);
  ~CharsetTables();
  CharsetTables(const CharsetTables&) = delete;
  CharsetTables& operator=(const CharsetTables&) = delete;

  // Start of the run: nothing searched yet, no extensions, the identity.
  void initCharsets();

  // The extensions of the resource file names, each cut to 4 characters:
  // PMRSC upper-cased, then the resource language code ("CZ", "DE", ...,
  // "RSC"). `inboxDir` is the user's new-mail directory, searched before
  // the program's own; `codePage` gives the third extension ("852").
  void setResourceExtensions(std::string_view first, std::string_view second,
                             std::string_view inboxDir, std::uint16_t codePage);

  // Makes the table of `name` current (exact comparison), or the identity
  // under "US-ASCII" when no table can be found or read. A single blank means
  // "US-ASCII". Selecting the current name again reads nothing.
  void selectCharset(std::string_view name);

  const std::string& currentName() const { return currentName_; }
  const HighTable& highTable() const { return highTable_; }

  // Bytes below 128 stay; byte b of 128 and more becomes entry b - 128 of the
  // current table.
  std::string mapHighBytes(std::string_view text) const;

 private:
  std::unique_ptr<ByteSource> findResourceFile();
  // A candidate file in the new-mail directory or beside the program.
  std::string candidatePath(bool besideProgram, std::string_view name, std::string_view extension);
  // Opens and traces one candidate: "# <path>  err=<DOS error>".
  std::unique_ptr<ByteSource> tryOpen(const std::string& path);
  std::unique_ptr<ByteSource> openStandaloneTable();
  std::unique_ptr<ByteSource> openFile(const std::string& path, dos::DosError& error);
  // `remember`: the file stays open for the run, so what it gave for a name
  // is kept and the next selection of that name reads nothing.
  void useTableFrom(ByteSource& file, const ResourceEntry& directory, const std::string& wanted,
                    bool remember);

  platform::FileSystem& files_;
  Trace& trace_;
  const ProgramLocation& location_;

  std::string currentName_;
  HighTable highTable_ = identityHighTable();
  std::string firstExtension_;
  std::string secondExtension_;
  std::string inboxDir_;
  std::uint16_t codePage_ = 437;
  // 0 not searched yet, -1 no resource file, above 0 the entry asked for
  // last in the walk to the character-set directory.
  int directoryEntry_ = 0;
  std::unique_ptr<ByteSource> resourceFile_;
  std::optional<ResourceEntry> directory_;                      // of resourceFile_
  std::map<std::string, std::optional<HighTable>> tablesRead_;  // from resourceFile_, by name
};

}  // namespace tessaryn
