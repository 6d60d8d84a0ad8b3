/*
 * Finds a character set's translation table in a resource file and maps the bytes from 128 up
 * through it. initCharsets comes first, since it also clears the extensions; setResourceExtensions
 * then decides the source. With both extensions empty, each change of charset opens the
 * stand-alone table file anew; otherwise one resource file is searched for once, stays open and
 * serves later selections, with its tables cached. When a selection finds no table, the identity
 * table is in force and the current name is kNoTableName.
 */
#include "messages/charset_tables.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/open_file.h"
#include "services/text.h"

namespace tessaryn {

namespace {

constexpr std::size_t kMaxDirectory = 67;
constexpr std::size_t kMaxExtension = 4;
constexpr std::size_t kMaxPath = 79;
constexpr std::size_t kMaxCodePageExtension = 3;
// The stand-alone file's directory is its last usable entry, asked for by
// an index no file reaches.
constexpr int kLastEntry = 9999;
// Names whose tables are kept: a few are used again and again; a mailbox
// full of made-up names is read as it comes.
constexpr std::size_t kTablesKept = 64;

constexpr std::string_view kTableFile = "pm-lmtt";
constexpr std::string_view kResourceFile = "pegasus";
constexpr std::string_view kPlainExtension = "rsc";

// An open file of the mail system, read at chosen offsets and closed when it goes.
class FileSource : public ByteSource {
 public:
  explicit FileSource(platform::OpenFile file) : file_(std::move(file)) {}

  // Returns fewer bytes than asked for at the end of the file or on an error, and 0 if the offset
  // cannot be reached exactly, so callers have to check the count.
  std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
    if (offset < 0) return 0;
    std::int64_t position = 0;
    if (file_.seek(offset, platform::SeekOrigin::Start, position) != dos::kSuccess ||
        position != offset)
      return 0;
    std::size_t total = 0;
    // One read may deliver less than asked, so reading goes on behind the bytes already there
    // until the buffer is full or nothing more comes.
    while (total < buffer.size()) {
      std::size_t count = 0;
      if (file_.read(buffer.subspan(total), count) != dos::kSuccess || count == 0) break;
      total += count;
    }
    return total;
  }

 private:
  platform::OpenFile file_;
};

std::string withExtension(std::string_view name, std::string_view extension) {
  return std::string(name) + "." + std::string(extension.substr(0, kMaxExtension));
}

bool endsWithSeparator(std::string_view directory) {
  return !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
}

}  // namespace

CharsetTables::CharsetTables(platform::FileSystem& files, Trace& trace,
                             const ProgramLocation& location)
    : files_(files), trace_(trace), location_(location) {}

CharsetTables::~CharsetTables() = default;

// Closes the resource file and forgets a failed search too, so that a later selection can search
// again.
void CharsetTables::initCharsets() {
  directoryEntry_ = 0;
  firstExtension_.clear();
  secondExtension_.clear();
  resourceFile_.reset();
  directory_.reset();
  tablesRead_.clear();
  currentName_.clear();
  highTable_ = identityHighTable();
}

void CharsetTables::setResourceExtensions(std::string_view first, std::string_view second,
                                          std::string_view inboxDir, std::uint16_t codePage) {
  firstExtension_ = std::string(first.substr(0, kMaxExtension));
  secondExtension_ = std::string(second.substr(0, kMaxExtension));
  inboxDir_ = std::string(inboxDir);
  codePage_ = codePage;
}

void CharsetTables::selectCharset(std::string_view name) {
  const std::string wanted = name == " " ? std::string(kNoTableName) : std::string(name);
  trace_.line("# ISO=" + std::string(name) + ", " + currentName_);
  if (currentName_ == wanted) return;
  // The identity is put in force before the search, so the early returns below leave text
  // unchanged rather than mapped by the previous table.
  highTable_ = identityHighTable();
  currentName_ = std::string(kNoTableName);

  if (firstExtension_.empty() && secondExtension_.empty()) {
    std::unique_ptr<ByteSource> file = openStandaloneTable();
    if (!file) return;
    if (std::optional<ResourceEntry> directory = selectEntry(*file, kLastEntry))
      useTableFrom(*file, *directory, wanted, false);
    return;  // the stand-alone file is closed again
  }
  // Negative means an earlier search failed, 0 that none was made since initCharsets; other values
  // are the index of the directory found.
  if (directoryEntry_ < 0) return;
  if (directoryEntry_ == 0) {
    resourceFile_ = findResourceFile();
    std::optional<CharsetDirectory> found =
        resourceFile_ ? findCharsetDirectory(*resourceFile_) : std::nullopt;
    if (!found) {
      // Missing or not usable: remembered, never searched or read again.
      directoryEntry_ = -1;
      resourceFile_.reset();
      return;
    }
    directoryEntry_ = found->index;
    directory_ = found->entry;
  }
  useTableFrom(*resourceFile_, *directory_, wanted, true);
}

// Reads the wanted table, or takes it from tablesRead_ when remember is set. A name without a
// table is kept as nullopt, so asking for it again does not read the file; once 64 names are kept,
// further ones are read each time.
void CharsetTables::useTableFrom(ByteSource& file, const ResourceEntry& directory,
                                 const std::string& wanted, bool remember) {
  trace_.text(" table_length=" + std::to_string(std::abs(static_cast<int>(directory.length))));
  trace_.endLine();
  std::optional<HighTable> table;
  if (auto kept = tablesRead_.find(wanted); remember && kept != tablesRead_.end()) {
    table = kept->second;
  } else {
    table = readTranslationTable(file, directory, wanted);
    if (remember && tablesRead_.size() < kTablesKept) tablesRead_.emplace(wanted, table);
  }
  if (table) {
    highTable_ = *table;
    currentName_ = wanted;
  }
}

std::string CharsetTables::mapHighBytes(std::string_view text) const {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<std::uint8_t>(c);
    // 128 to 255 map to entries 0 to 127: byte 228 becomes highTable_[100].
    if (byte >= 128) c = static_cast<char>(highTable_[byte - 128]);
  }
  return out;
}

std::unique_ptr<ByteSource> CharsetTables::findResourceFile() {
  // Three digits are kept: 1252 gives "125", while 850 stays whole. The candidates hold views into
  // this string, so it must live as long as they do.
  const std::string codePage = std::to_string(codePage_).substr(0, kMaxCodePageExtension);
  struct Candidate {
    bool besideProgram;
    std::string_view name;
    std::string_view extension;
  };
  // No "pegasus.rsc" in the new-mail directory: only the program's own counts.
  const Candidate candidates[] = {
      {false, kTableFile, firstExtension_},
      {false, kTableFile, secondExtension_},
      {false, kTableFile, codePage},
      {false, kTableFile, kPlainExtension},
      {false, kResourceFile, firstExtension_},
      {false, kResourceFile, secondExtension_},
      {true, kTableFile, firstExtension_},
      {true, kTableFile, secondExtension_},
      {true, kTableFile, codePage},
      {true, kTableFile, kPlainExtension},
      {true, kResourceFile, firstExtension_},
      {true, kResourceFile, secondExtension_},
      {true, kResourceFile, kPlainExtension},
  };
  // Opening alone decides: the first file that opens is returned, and selectCharset tries no later
  // candidate if that one has no usable directory.
  for (const Candidate& c : candidates) {
    if (std::unique_ptr<ByteSource> file =
            tryOpen(candidatePath(c.besideProgram, c.name, c.extension)))
      return file;
  }
  return nullptr;
}

std::string CharsetTables::candidatePath(bool besideProgram, std::string_view name,
                                         std::string_view extension) {
  const std::string fileName = withExtension(name, extension);
  // The program's directory is never cut; an installed program's files may
  // lie in its configuration directory instead.
  if (besideProgram) return fileBesideProgram(location_, files_, fileName);
  const std::string directory = inboxDir_.substr(0, kMaxDirectory);
  // A full 67-character directory, a separator and pm-lmtt.rsc make 67 + 1 + 11 = 79, just the
  // limit.
  return cutTo(directory + (endsWithSeparator(directory) ? "" : "\\") + fileName, kMaxPath);
}

std::unique_ptr<ByteSource> CharsetTables::tryOpen(const std::string& path) {
  trace_.text("# " + path + " ");
  dos::DosError error = dos::kSuccess;
  std::unique_ptr<ByteSource> file = openFile(path, error);
  trace_.text(" err=" + std::to_string(error));
  trace_.endLine();
  return file;
}

// Tries "pm-lmtt." and then "pm-lmtt.rsc" beside the program. The trace line begun here is left
// open for useTableFrom to add the table length and end it.
std::unique_ptr<ByteSource> CharsetTables::openStandaloneTable() {
  trace_.text("#");
  for (std::string_view extension : {std::string_view(), kPlainExtension}) {
    const std::string fileName = withExtension(kTableFile, extension);
    trace_.text(" " + fileName + " ");
    dos::DosError error = dos::kSuccess;
    std::unique_ptr<ByteSource> file =
        openFile(fileBesideProgram(location_, files_, fileName), error);
    // Only a file not found leads on to the second name; another error ends the search with a null
    // pointer.
    if (file || error != dos::kFileNotFound) return file;
  }
  return nullptr;
}

std::unique_ptr<ByteSource> CharsetTables::openFile(const std::string& path, dos::DosError& error) {
  platform::OpenFile file;
  error = platform::openFile(files_, path, platform::FileAccess::Read,
                             platform::FileSharing::DenyWrite, file);
  if (error != dos::kSuccess) return nullptr;
  return std::make_unique<FileSource>(std::move(file));
}

}  // namespace tessaryn
