#include "noticeboards/selection.h"

#include <string>

#include "services/text.h"
#include "services/text_file_reader.h"

namespace tessaryn {

namespace {

constexpr std::size_t kOffLineLimit = 80;
constexpr std::size_t kSelectLineLimit = 255;

// A select entry reaches the noticeboard itself, everything whose name
// begins with it (no "." boundary: NEWS also reaches NEWSLETTER), and every
// ancestor of it, so that the scan can walk down to it. An empty name is the
// root, reached whenever anything is selected.
bool selectedBy(std::string_view name, std::string_view entry) {
  if (name.empty()) return true;
  if (name.size() >= entry.size()) return name.starts_with(entry);
  return entry[name.size()] == '.' && entry.starts_with(name);
}

// An unselect entry skips the noticeboard, everything whose name begins with
// it, and, written with a trailing ".", the noticeboard before the ".".
bool unselectedBy(std::string_view name, std::string_view entry) {
  if (name.size() >= entry.size()) return name.starts_with(entry);
  return entry.size() == name.size() + 1 && entry.back() == '.' && entry.starts_with(name);
}

}  // namespace

void Selection::reset() {
  entries_.clear();
  hasSelect_ = hasUnselect_ = rootOff_ = false;
}

void Selection::discardEntries() { entries_.clear(); }

void Selection::addSelection(std::string_view name, SelectionKind kind) {
  SelectionEntry entry{cutTo(nls_.upperCase(removeBlanks(name)), kMaxText), kind};
  if (kind == SelectionKind::Select) {
    hasSelect_ = true;
    trace_.line("# select:" + entry.name);
  } else {
    hasUnselect_ = true;
    trace_.line("# unselect:" + entry.name);
  }
  entries_.push_back(std::move(entry));
}

bool Selection::readSelectFile(platform::FileSystem& files, std::string_view path) {
  TextFileReader reader(files);
  if (reader.open(path) != dos::kSuccess) return false;
  std::string line;
  while (reader.nextLine(line, kSelectLineLimit))
    if (!removeBlanks(line).empty()) addSelection(line, SelectionKind::Select);
  return true;
}

void Selection::readOffFile(platform::FileSystem& files, std::string_view path) {
  TextFileReader reader(files);
  if (reader.open(path) != dos::kSuccess) return;
  std::string line;
  while (reader.nextLine(line, kOffLineLimit)) {
    const std::string name = removeBlanks(line);
    if (name.empty()) continue;
    addSelection(name, SelectionKind::Unselect);
    if (nls_.upperCase(name) == "<ROOT>") rootOff_ = true;
  }
}

Unwanted Selection::whyUnwanted(std::string_view fullName, std::string_view rootName) const {
  const std::string name = nls_.upperCase(fullName);
  const std::string root = nls_.upperCase(rootName);
  const std::string rooted = name.empty() ? root : root + "." + name;
  auto any = [&](SelectionKind kind, auto matches) {
    for (const SelectionEntry& entry : entries_)
      if (entry.kind == kind && (matches(name, entry.name) || matches(rooted, entry.name)))
        return true;
    return false;
  };
  if (!entries_.empty() && hasSelect_ && !any(SelectionKind::Select, selectedBy))
    return Unwanted::NotSelected;
  if (hasUnselect_ && any(SelectionKind::Unselect, unselectedBy)) return Unwanted::SwitchedOff;
  return Unwanted::No;
}

}  // namespace tessaryn
