#pragma once
// Which noticeboards the scan visits: the entries of -n options, -n:@ list
// files and the switch files "nb.on" and "nb.off" in one list.

#include <string>
#include <string_view>
#include <vector>

#include "nls/nls.h"
#include "platform/file_system.h"
#include "services/trace.h"

namespace tessaryn {

enum class SelectionKind { Select, Unselect };

// Why the scan leaves a noticeboard out, if it does: not among the ones
// selected (-n, nb.on), or switched off (nb.off).
enum class Unwanted { No, NotSelected, SwitchedOff };

struct SelectionEntry {
  std::string name;  // upper case, without blanks and tabs
  SelectionKind kind = SelectionKind::Select;
};

class Selection {
 public:
  // Names are upper-cased by `nls`; every entry added is traced.
  Selection(const Nls& nls, Trace& trace) : nls_(nls), trace_(trace) {}

  // Clears the entries and the three flags (start of the run).
  void reset();
  // Discards the entries but keeps the flags (the first -n of a source).
  void discardEntries();
  bool empty() const { return entries_.empty(); }

  // Removes blanks and tabs, upper-cases, sets the kind's flag, appends.
  void addSelection(std::string_view name, SelectionKind kind);
  // Every non-empty line becomes a select entry; false when the file cannot
  // be opened.
  [[nodiscard]] bool readSelectFile(platform::FileSystem& files, std::string_view path);
  // Every non-empty line becomes an unselect entry; "<ROOT>" also switches
  // the whole noticeboard check off. A missing file says nothing.
  void readOffFile(platform::FileSystem& files, std::string_view path);

  bool rootSwitchedOff() const { return rootOff_; }
  // Whether the scan visits the noticeboard with this full name.
  bool isWanted(std::string_view fullName, std::string_view rootName) const {
    return whyUnwanted(fullName, rootName) == Unwanted::No;
  }
  Unwanted whyUnwanted(std::string_view fullName, std::string_view rootName) const;

  const std::vector<SelectionEntry>& entries() const { return entries_; }

 private:
  const Nls& nls_;
  Trace& trace_;
  std::vector<SelectionEntry> entries_;
  bool hasSelect_ = false;
  bool hasUnselect_ = false;
  bool rootOff_ = false;
};

}  // namespace tessaryn
