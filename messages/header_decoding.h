#pragma once
// The decoding of sender and subject values before they are shown: MIME
// encoded words ("=?charset?B?...?=", "=?charset?Q?...?=") are replaced by
// their text in the local character set. Every "From" and "Subject" value
// the header reader keeps passes through decodeHeaderText.
//
// A word's bytes go through the table the mail system's resource file holds
// for its charset. A charset no table covers (UTF-8 above all, which no
// table of single bytes can translate) is converted to Unicode with iconv
// and then to the code page the listing is printed in, each character the
// code page lacks as its base letter, else "?". A charset neither knows
// keeps its bytes. Text outside encoded words that is well-formed UTF-8
// (RFC 6532 mail) goes to that code page the same way; other text outside
// them keeps its bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "messages/charset_tables.h"
#include "services/trace.h"

namespace tessaryn {

class Nls;

// What decoding works with for one run; owned by the driver, one per run.
class HeaderDecoding {
 public:
  HeaderDecoding(const Nls& nls, CharsetTables& charsets, Trace& trace)
      : nls_(nls), charsets_(charsets), trace_(trace) {}

  // The value with every encoded word decoded (see encoded_words.h). At
  // most 255 bytes.
  std::string decodeHeaderText(std::string_view value);

 private:
  std::string translateWord(std::string_view charset, std::string_view bytes);
  std::string translateRawUtf8(std::u32string_view text);
  // The code page of the texts the program prints: what the console shows
  // them in once they are converted to its alphabet.
  std::uint16_t printedCodePage() const;

  const Nls& nls_;
  CharsetTables& charsets_;
  Trace& trace_;
};

}  // namespace tessaryn
