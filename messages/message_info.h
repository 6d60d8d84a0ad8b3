#pragma once
// The information lines of one message under its noticeboard or mailbox:
// a block of labelled lines (subject, sender, attachments, date), or with -g
// one line in columns.

#include <cstdint>
#include <string>
#include <string_view>

#include "services/console_output.h"
#include "services/options.h"
#include "messages/header_summary.h"

namespace tessaryn {

// The text cut to width - 2 and padded to `width`, so that two blanks at
// least separate the columns; width 0 gives the empty text.
std::string fitColumn(std::string_view text, std::size_t width);

// The attachment mark of a tabular line: "+3" for X-Total-Enclosures 3, "+>"
// above 99; without a total, "+ " when attachment lines were read, else "".
std::string attachmentMark(std::int16_t totalEnclosures, std::string_view enclosures);

// Prints the lines of `summary` through `out`: with options.tabular one line
// of the columns of options.columnWidths and the attachment mark; otherwise
// a blank line and the fields that options.show* switch on, labelled with
// options.fieldLabels. With paging a block that does not fit on the rest of
// the page starts the next one, without its blank line.
void printMessageInfo(ConsoleOutput& out, const Options& options, const HeaderSummary& summary);

}  // namespace tessaryn
