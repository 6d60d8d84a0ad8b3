#pragma once
// MIME encoded words in sender and subject lines
// ("Re: =?ISO-8859-2?Q?P=F8=EDloha?="): finding them in a header value and
// undoing their two encodings. Translating the decoded bytes of a word's
// charset is left to the caller, so the decoding itself touches no file.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessaryn {

// Header texts are at most 255 bytes; every result is cut to that.
inline constexpr std::size_t kMaxHeaderText = 255;
// The charset name of an encoded word, upper-cased, is kept to 19 characters.
inline constexpr std::size_t kMaxCharsetName = 19;

// Quoted-printable: "=" and two hexadecimal digits (0-9, upper-case A-F) give
// the byte they denote; a "=" as the last byte is dropped; any other "=" stays
// and the byte after it is read on its own. With `underscoreIsBlank`, "_" is
// a blank. "=C8e=9Aky" gives C8 'e' 9A 'k' 'y'; "=c8" stays "=c8".
std::string decodeQuotedPrintable(std::string_view text, bool underscoreIsBlank);

struct Base64Decoding {
  std::string bytes;  // what was decoded, up to the group that failed
  bool valid = true;  // every group of four characters was valid
};

// Base64, read in groups of four characters after the blanks at the end are
// dropped and blanks (value 0) fill the last group: "SGVsbG8=" gives "Hello",
// "SGk" gives "Hi" and a zero byte. A group holding a character outside the
// alphabet, or beginning with the pad "=", ends the decoding.
Base64Decoding decodeBase64(std::string_view text);

// Upper-cases a charset name by the country's rules.
using CharsetNameCase = std::function<std::string(std::string_view)>;
// Turns the decoded bytes of one encoded word, in the charset it names
// (upper-cased, at most 19 characters), into the text to show.
using WordTranslation =
    std::function<std::string(std::string_view charset, std::string_view bytes)>;
// Turns text written in UTF-8 outside encoded words, as Unicode, into the
// text to show.
using RawUtf8Translation = std::function<std::string(std::u32string_view text)>;

// `value` with every complete encoded word ("=?" charset "?" encoding "?"
// text "?=") replaced by its decoded, translated text. White space (blanks
// and tabs) between two encoded words is dropped: "=?X?Q?Sch?= =?X?Q?ule?="
// is "Schule"; white space beside other text stays. Each stretch of text
// outside encoded words that is well-formed UTF-8 holding at least one
// character beyond ASCII goes through `translateRawUtf8`; any other stretch
// is kept byte for byte. An incomplete word is kept with the rest of the
// value; an encoding other than B and Q leaves the word's text as it is.
// Cut to 255 bytes.
std::string decodeHeaderText(std::string_view value, const CharsetNameCase& upperCase,
                             const WordTranslation& translate,
                             const RawUtf8Translation& translateRawUtf8);

// The Unicode text of `bytes` when they are well-formed UTF-8 and hold at
// least one character beyond ASCII; nullopt otherwise.
std::optional<std::u32string> rawUtf8Text(std::string_view bytes);

}  // namespace tessaryn
