#pragma once
// Small text utilities. Texts are byte strings in the encoding of their
// source and hold at most kMaxText characters; a result that would be longer
// keeps its first kMaxText.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaryn {

inline constexpr std::size_t kMaxText = 255;

// The first `limit` characters of `text`.
std::string cutTo(std::string_view text, std::size_t limit);

// Replaces the first "%" of `text` with `value`; unchanged without a "%".
std::string substitute(std::string_view text, std::string_view value);
std::string substitute(std::string_view text, long long value);

// Deletes every blank and tab.
std::string removeBlanks(std::string_view text);

// Removes blanks and tabs from the start, and blanks, tabs and NULs from the end.
std::string trimBlanks(std::string_view text);

// Removes blanks (only) from both ends.
std::string trimSpaces(std::string_view text);

// Appends blanks until the text is at least `length` long.
std::string padRight(std::string_view text, std::size_t length);

// `text` right-aligned in `width` characters; a longer text is kept whole.
std::string padLeft(std::string_view text, std::size_t width);

// Text from outside (a header, a noticeboard's names) as it may reach the
// terminal: a control character (an escape sequence, a NUL, a line feed, a
// carriage return that would overwrite the line) becomes "?", a tab a blank.
// Each stays one character, so columns keep their widths. The one rule for
// every writer of outside text: the listing, the user in the heading, the
// echoed options, and every standard-error line and trace line (Diagnostics
// and Trace apply it to all they write).
std::string shownText(std::string_view text);

}  // namespace tessaryn
