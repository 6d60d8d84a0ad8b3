#include "messages/header_summary.h"

#include <memory>

#include "services/text.h"
#include "messages/header_date.h"
#include "messages/line_reader.h"

namespace tessaryn {

namespace {

std::string headerValue(std::string_view line) {
  std::size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string() : trimBlanks(line.substr(colon + 1));
}

std::int16_t headerNumber(std::string_view line) {
  return static_cast<std::int16_t>(numberValue(headerValue(line)).value_or(0));
}

void appendEnclosure(std::string& enclosures, std::string_view value) {
  enclosures = cutTo(enclosures.empty() ? std::string(value) : enclosures + "\n" + std::string(value),
                     kMaxText);
}

// Removes the text from `from` to `to` inclusive; nothing when `to` comes first.
std::string without(std::string_view text, std::size_t from, std::size_t to) {
  if (to < from) return std::string(text);
  return std::string(text.substr(0, from)) + std::string(text.substr(to + 1));
}

// The text strictly between `from` and `to`; empty when `to` comes first.
std::string between(std::string_view text, std::size_t from, std::size_t to) {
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
  if (!mailbox.empty() && mailbox.front() == '<') mailbox.erase(0, 1);
  if (!mailbox.empty() && mailbox.back() == '>') mailbox.pop_back();
  if (!name.empty() && (name.front() == '"' || name.front() == '(')) name.erase(0, 1);
  if (!name.empty() && (name.back() == '"' || name.back() == ')')) name.pop_back();
  return name.empty() ? mailbox : name;
}

HeaderSummary readHeaderSummary(std::string_view path, platform::FileSystem& files,
                                const Nls& nls, HeaderDecoding& decoding, Trace& trace,
                                const Options& options,
                                std::optional<std::span<const std::uint8_t>> firstBuffer) {
  HeaderSummary summary;
  std::unique_ptr<LineReader> reader =
      firstBuffer ? LineReader::withFirstBuffer(files, path, kHeaderBufferSize, *firstBuffer)
                  : LineReader::openMessage(files, path, kHeaderBufferSize);
  if (!reader) return summary;
  while (!reader->atEnd() && reader->bytesRead() <= kMaxHeaderBytes) {
    std::string line = reader->readLine();
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) break;  // the end of the header
    if (line.front() == ' ') continue;  // a continuation line
    // The name before the first ":", compared in upper case without blanks,
    // so that 'Subject :' and 'sub ject:' are both "SUBJECT".
    const std::size_t colon = line.find(':');
    const std::string_view rawName =
        colon == std::string::npos ? std::string_view() : std::string_view(line).substr(0, colon);
    const std::string name = removeBlanks(nls.upperCase(rawName));
    if (name == "FROM") {
      summary.from = decoding.decodeHeaderText(headerValue(line));
    } else if (name == "SUBJECT") {
      summary.subject = decoding.decodeHeaderText(headerValue(line));
    } else if (name == "DATE") {
      summary.date = headerValue(line);
    } else if (name == "X-FINFO" || name == "X-ENCLOSURE-INFO") {
      appendEnclosure(summary.enclosures, headerValue(line));
    } else if (name == "X-TOTAL-ENCLOSURES") {
      summary.totalEnclosures = headerNumber(line);
    } else if (name == "EXPIRY-DATE" && options.expiryCheck) {
      trace.line("#    " + line);
      summary.expiryDay = dayNumber(parseHeaderDate(headerValue(line), nls));
    }
  }
  reader.reset();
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

}  // namespace tessaryn
