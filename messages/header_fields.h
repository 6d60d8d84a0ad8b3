#pragma once
// The header of a message file split into the fields the summary keeps.
//
// Lines end at LF; the carriage returns before it and then the blanks at the
// end of a line are dropped. A line is read whole however long it is. The
// first line that is then empty ends the header. A line that starts with a
// blank or a tab is folded: it goes on with the header above it, and is
// joined to it with only the line break taken out; it never starts a header
// of its own, and is ignored with the header it belongs to. A header's name
// is the text before the first ":" of its first line, upper-cased by the
// country's table, every blank and tab inside it removed, so that
// 'Subject :' and 'sub ject:' are both "SUBJECT".
//
// Everything here is a function of its arguments alone: no file, no state,
// safe to call from any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "nls/nls.h"

namespace tessaryn {

enum class HeaderName {
  From,             // "FROM"
  Subject,          // "SUBJECT"
  Date,             // "DATE"
  Enclosure,        // "X-FINFO" and "X-ENCLOSURE-INFO"
  TotalEnclosures,  // "X-TOTAL-ENCLOSURES"
  ExpiryDate,       // "EXPIRY-DATE"
};

struct HeaderField {
  HeaderName name;
  std::string line;  // the whole header, name and all, its folded lines joined
  bool operator==(const HeaderField&) const = default;
};

// The fields of the header at the start of `bytes` that have one of the
// names above, in file order. `bytes` may go on past the header, or end
// before the header does (the header is then as far as the bytes go).
std::vector<HeaderField> headerFields(std::string_view bytes, const Nls::UpperCaseTable& upperCase);

// Whether the empty line that ends the header lies in `bytes`, for a reader
// that reads on until it has the whole header. `scanned` is where to look
// from, the start of a line: 0 at first, and afterwards what the last call
// left, which is the start of the first line it did not see whole (or, when
// the end was found, just past the empty line).
bool findHeaderEnd(std::string_view bytes, std::size_t& scanned);

}  // namespace tessaryn
