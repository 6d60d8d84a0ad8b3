/*
 * Turns one header summary into output, either a single line in columns or a labelled block, as
 * options.tabular says. Both forms pass header text through shownText before cutting or labelling
 * it. The block is collected in full before anything is printed, because its line count decides
 * whether the page is filled first.
 */
#include "messages/message_info.h"

#include <vector>

#include "services/text.h"

namespace tessaryn {

namespace {

// Indexes options.fieldLabels, so the order must match how that list is filled; printBlock sets
// the printing order.
enum Label { kFromLabel, kSubjectLabel, kDateLabel, kAttachmentLabel };
constexpr std::int16_t kLargestShownTotal = 99;
constexpr std::size_t kColumnGap = 2;

// The pieces of the attachment lines, between their LFs.
std::vector<std::string_view> attachmentPieces(std::string_view enclosures) {
  // The pieces are views into `enclosures`, which must outlive them. A leading, doubled or
  // trailing LF gives an empty piece, which printBlock drops.
  std::vector<std::string_view> pieces;
  if (enclosures.empty()) return pieces;
  for (std::size_t start = 0;;) {
    std::size_t end = enclosures.find('\n', start);
    pieces.push_back(enclosures.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

void printTabular(ConsoleOutput& out, const Options& options, const HeaderSummary& summary) {
  out.outputLine(
      std::string(" ").append(fitColumn(shownText(summary.from), options.columnWidths[0])) +
      fitColumn(shownText(summary.subject), options.columnWidths[1]) +
      fitColumn(shownText(summary.date), options.columnWidths[2]) +
      attachmentMark(summary.totalEnclosures, summary.enclosures));
}

void printBlock(ConsoleOutput& out, const Options& options, const HeaderSummary& summary) {
  std::vector<std::string> lines;
  auto add = [&](bool shown, Label label, std::string_view text) {
    if (shown && !text.empty()) lines.push_back(options.fieldLabels[label] + shownText(text));
  };
  add(options.showSubject, kSubjectLabel, summary.subject);
  add(options.showFrom, kFromLabel, summary.from);
  for (std::string_view piece : attachmentPieces(summary.enclosures))
    add(options.showAttachments, kAttachmentLabel, piece);
  add(options.showDate, kDateLabel, summary.date);

  if (options.pageLength != kNoPaging) {
    // A block that does not fit, with its blank line, on the rest of the page
    // starts the next one; one longer than a page cannot be kept whole.
    const std::size_t count = lines.size();
    // The >= leaves room for the blank line: with 24 lines to a page and three in the block, a
    // counter of 20 fits (20 + 3 + 1 = 24) and 21 does not.
    if (count < options.pageLength && out.pageLineCounter() + count >= options.pageLength)
      out.fillPage();
  }
  // Read again after fillPage, which leaves the counter at the page length, so no blank line heads
  // the new page.
  if (out.pageLineCounter() < options.pageLength) out.outputLine(" ");
  for (const std::string& line : lines) out.outputLine(line);
}

}  // namespace

std::string fitColumn(std::string_view text, std::size_t width) {
  if (width == 0) return {};
  // Keeps the unsigned subtraction from wrapping: width 1 gives one blank and no text.
  const std::size_t room = width < kColumnGap ? 0 : width - kColumnGap;
  return padRight(text.substr(0, room), width);
}

std::string attachmentMark(std::int16_t totalEnclosures, std::string_view enclosures) {
  if (totalEnclosures != 0)
    return totalEnclosures <= kLargestShownTotal
               ? std::string("+").append(std::to_string(totalEnclosures))
               : "+>";
  return enclosures.empty() ? "" : "+ ";
}

void printMessageInfo(ConsoleOutput& out, const Options& options, const HeaderSummary& summary) {
  if (options.tabular)
    printTabular(out, options, summary);
  else
    printBlock(out, options, summary);
}

}  // namespace tessaryn
