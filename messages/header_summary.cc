/*
 * Turns the first bytes of a message file into one HeaderSummary. The bytes come from
 * readHeaderBytesOf or from a caller that already holds them; headerSummaryOf has them split into
 * fields, and summariseHeader fills the summary from these in file order. The sender and the
 * tabular date get their shown form only after the last field, so a repeated header is formatted
 * once, from the value that stayed.
 */
#include "messages/header_summary.h"

#include <algorithm>
#include <span>

#include "messages/header_date.h"
#include "platform/open_file.h"
#include "platform/read_extent.h"
#include "services/text.h"

namespace tessaryn {

namespace {

// Only the first colon splits, so "Date: 12 Mar 97 10:20:30" keeps the colons of its time.
std::string headerValue(std::string_view line) {
  std::size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string() : trimBlanks(line.substr(colon + 1));
}

std::int16_t headerNumber(std::string_view line) {
  return static_cast<std::int16_t>(numberValue(headerValue(line)).value_or(0));
}

// The joined text is cut, not just the new value: after 13 characters and the LF, 241 of 255 are
// left. An empty first value puts no LF before the next.
void appendEnclosure(std::string& enclosures, std::string_view value) {
  enclosures = cutTo(
      enclosures.empty() ? std::string(value) : enclosures + "\n" + std::string(value), kMaxText);
}

// Removes the text from `from` to `to` inclusive; nothing when `to` comes first.
std::string without(std::string_view text, std::size_t from, std::size_t to) {
  if (to < from) return std::string(text);
  return std::string(text.substr(0, from)) + std::string(text.substr(to + 1));
}

// The text strictly between `from` and `to`; empty when `to` comes first.
std::string between(std::string_view text, std::size_t from, std::size_t to) {
  // Equal positions must stop here too, as the unsigned length would wrap below zero.
  if (to <= from) return {};
  return std::string(text.substr(from + 1, to - from - 1));
}

}  // namespace

TabularDateLayout tabularDateLayout(bool clock24) {
  // "12.03.97   10:20"; "03/12/97 10:20 pm"
  return clock24 ? TabularDateLayout{11, 5} : TabularDateLayout{9, 8};
}

std::string displaySender(std::string_view address) {
  std::string text(address);
  std::string name, mailbox;
  const std::size_t npos = std::string::npos;
  if (std::size_t quote = text.find('"'); quote != npos) {
    // Erasing each quote moves the rest down by one, so `quote` and then `closing` index the
    // character after the erased one. '"Front Desk" <desk>' gives 0 and 10: the name is the ten
    // characters between, the mailbox " <desk>".
    text.erase(quote, 1);
    if (std::size_t closing = text.find('"', quote); closing != npos) {
      text.erase(closing, 1);
      name = text.substr(quote, closing - quote);
      mailbox = text.substr(0, quote) + text.substr(closing);
    } else {
      mailbox = text;
    }
  } else if (text.find('(') != npos && text.find(')') != npos) {
    const std::size_t open = text.find('('), close = text.find(')');
    // With ")" before "(", the name comes out empty and the mailbox is the whole text, which is
    // then shown.
    name = between(text, open, close);
    mailbox = without(text, open, close);
  } else if (text.find('<') != npos && text.find('>') != npos) {
    const std::size_t open = text.find('<'), close = text.find('>');
    mailbox = between(text, open, close);
    name = without(text, open, close);
  } else {
    mailbox = text;
  }
  name = trimBlanks(name);
  mailbox = trimBlanks(mailbox);
  // The quote and "(" branches can leave the mailbox in angle brackets; trimming first brings
  // these to the ends.
  if (!mailbox.empty() && mailbox.front() == '<') mailbox.erase(0, 1);
  if (!mailbox.empty() && mailbox.back() == '>') mailbox.pop_back();
  if (!name.empty() && (name.front() == '"' || name.front() == '(')) name.erase(0, 1);
  if (!name.empty() && (name.back() == '"' || name.back() == ')')) name.pop_back();
  return name.empty() ? mailbox : name;
}

platform::ReadAheadExtent headerExtent() {
  return platform::ReadAheadExtent{kHeaderBufferSize, kMaxHeaderBytes, &findHeaderEnd};
}

std::string readHeaderBytesOf(platform::OpenFile& file) {
  const platform::ReadAheadExtent extent = headerExtent();
  // A read that fails is taken as the end of the file.
  auto read = [&file](std::span<std::uint8_t> room, std::size_t& count) {
    // A zero count makes a failure look like the end of the file, so the bytes read before it are
    // still used.
    if (file.read(room, count) != dos::kSuccess) count = 0;
    return true;
  };
  std::string bytes(extent.firstBytes, '\0');
  std::size_t count = 0, scanned = 0;
  read(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), count);
  // Drops the unread filler, which would otherwise be searched as header text.
  bytes.resize(count);
  platform::StringBytes growing{bytes};
  if (platform::extentWantsMore(extent, bytes, scanned))
    static_cast<void>(platform::readOn(extent, growing, scanned, read));  // never fails: see `read`
  return bytes;
}

HeaderSummary summariseHeader(const std::vector<HeaderField>& fields, const Nls& nls,
                              HeaderDecoding& decoding, Trace& trace, const Options& options) {
  HeaderSummary summary;
  for (const HeaderField& field : fields) {
    const std::string_view line = field.line;
    switch (field.name) {
      case HeaderName::From: summary.from = decoding.decodeHeaderText(headerValue(line)); break;
      case HeaderName::Subject:
        summary.subject = decoding.decodeHeaderText(headerValue(line));
        break;
      case HeaderName::Date: summary.date = cutTo(headerValue(line), kMaxText); break;
      case HeaderName::Enclosure:
        appendEnclosure(summary.enclosures, cutTo(headerValue(line), kMaxText));
        break;
      case HeaderName::TotalEnclosures: summary.totalEnclosures = headerNumber(line); break;
      case HeaderName::ExpiryDate:
        if (!options.expiryCheck) break;
        trace.line("#    " + cutTo(line, kMaxText));
        // Parsed from the whole value; the cut above shortens only the traced copy.
        summary.expiryDay = dayNumber(parseHeaderDate(headerValue(line), nls));
        break;
    }
  }
  // Runs on decoded text, so quotes or brackets that came out of an encoded word count as well.
  summary.from = displaySender(summary.from);
  if (options.tabular) {
    const TabularDateLayout layout = tabularDateLayout(nls.clock24());
    // An unreadable date keeps its raw tokens and is never cut to the column,
    // but like every text it holds at most kMaxText characters.
    summary.date = cutTo(
        formatHeaderDate(summary.date, layout.dateWidth, layout.timeWidth, true, nls).dateAndTime,
        kMaxText);
  }
  return summary;
}

HeaderSummary headerSummaryOf(std::string_view bytes, const HeaderReading& reading) {
  const Nls& nls = reading.nls;
  return summariseHeader(headerFields(bytes, nls.upperCaseTable()), nls, reading.decoding,
                         reading.trace, reading.options);
}

HeaderSummary readHeaderSummaryOf(platform::OpenFile& file, const HeaderReading& reading) {
  // The temporary string outlives the call that views it, and the summary holds strings of its
  // own.
  return headerSummaryOf(readHeaderBytesOf(file), reading);
}

}  // namespace tessaryn
