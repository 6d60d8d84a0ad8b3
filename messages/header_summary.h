#pragma once
// The header of a message file read into a summary: sender, subject, date,
// attachments and expiry date. Only the header is read: its lines up to the
// first empty one (see header_fields.h), most often in one 2000-byte read.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/options.h"
#include "services/trace.h"
#include "messages/header_decoding.h"
#include "messages/header_fields.h"
#include "nls/nls.h"
#include "platform/file_system.h"
#include "platform/open_file.h"

namespace tessaryn {

struct HeaderSummary {
  std::string from;        // the sender as shown (displaySender), decoded
  std::string subject;     // decoded
  std::string date;        // the "Date:" value; with -g in the short column form
  std::string enclosures;  // "X-FInfo:" and "X-Enclosure-Info:" values in file order, joined by LF
  std::int16_t totalEnclosures = 0;  // "X-Total-Enclosures:", 0 when absent or not a number
  std::int32_t expiryDay = 0;        // day number of "Expiry-Date:"; 0 for none or unread
  bool operator==(const HeaderSummary&) const = default;
};

// The first read of a message file; a header that goes on past it is read
// on in reads twice as large each time.
inline constexpr std::size_t kHeaderBufferSize = 2000;
// A header is not read past this many bytes of the file: a file without an
// end to its header (binary junk, a huge sparse file) costs no more than this.
inline constexpr std::uint32_t kMaxHeaderBytes = 1 << 20;

// The date column of the tabular lines: the date padded to dateWidth, then
// the time in timeWidth. A 12-hour time keeps its "am" or "pm": the date
// gets less room and the column one more.
struct TabularDateLayout {
  std::size_t dateWidth;
  std::size_t timeWidth;
  std::size_t columnWidth() const { return dateWidth + timeWidth + 2; }
};
TabularDateLayout tabularDateLayout(bool clock24);

// What a message's header is read and summarised with: the upper-casing and
// dates of the user's language, the decoding of its texts, the trace, and
// the options that choose what the summary holds.
struct HeaderReading {
  const Nls& nls;
  HeaderDecoding& decoding;
  Trace& trace;
  const Options& options;
};

// What a reader of a message's header reads of the file, read ahead or not:
// its first kHeaderBufferSize bytes, then on until the empty line that ends
// the header (findHeaderEnd), the end of the file, or kMaxHeaderBytes.
platform::ReadAheadExtent headerExtent();

// The bytes at the start of the message file open as `file` (opened by
// HeldDirectory::openListed or open) that hold its header, as headerExtent
// says (a read may bring a little more than the header), read from its
// first byte through that one open. A read that fails or returns less than
// asked is taken as the end of the file.
std::string readHeaderBytesOf(platform::OpenFile& file);
// The summary of the header in `bytes`, a message file's start as
// readHeaderBytesOf reads it (or a read-ahead read it): headerFields and
// summariseHeader in turn.
HeaderSummary headerSummaryOf(std::string_view bytes, const HeaderReading& reading);
// The summary of the header of the message file open as `file`.
HeaderSummary readHeaderSummaryOf(platform::OpenFile& file, const HeaderReading& reading);

// The summary of a header's fields, taken in file order: sender and subject
// decoded (header_decoding.h), "Expiry-Date:" read (and traced) only with
// options.expiryCheck, and with options.tabular the date in the column form.
// A header named twice keeps its last value, except the attachment lines,
// which add up. What the summary keeps of a long value is cut to kMaxText,
// as it is shown; sender and subject are cut once decoded.
HeaderSummary summariseHeader(const std::vector<HeaderField>& fields, const Nls& nls,
                              HeaderDecoding& decoding, Trace& trace, const Options& options);

// The sender as shown: the name of '"Front Desk" <desk>', 'desk (Front
// Desk)' or 'Front Desk <desk>', else the address ('<desk>', 'desk').
std::string displaySender(std::string_view address);

}  // namespace tessaryn
