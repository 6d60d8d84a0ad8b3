/*
 * Cuts, trims, pads and fills in byte strings, returning a new string each time. Lengths count
 * bytes. Only substitute and padRight apply kMaxText; the other results are as long as their
 * arguments make them.
 */
#include "services/text.h"

namespace tessaryn {

std::string cutTo(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, limit));
}

std::string substitute(std::string_view text, std::string_view value) {
  // Searched once, before the value goes in, so a "%" inside the value stays: "% of %" with "5%"
  // gives "5% of %".
  std::size_t at = text.find('%');
  if (at == std::string_view::npos) return cutTo(text, kMaxText);
  std::string result(text.substr(0, at));
  result += value;
  result += text.substr(at + 1);
  return cutTo(result, kMaxText);
}

std::string substitute(std::string_view text, long long value) {
  return substitute(text, std::to_string(value));
}

std::string removeBlanks(std::string_view text) {
  std::string result;
  for (char c : text)
    if (c != ' ' && c != '\t') result += c;
  return result;
}

std::string trimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.size();
  // The first search does not skip NULs, so a text of NULs alone gets here, and `last > first`
  // ends the loop at an empty result.
  while (last > first &&
         (text[last - 1] == ' ' || text[last - 1] == '\t' || text[last - 1] == '\0'))
    --last;
  return std::string(text.substr(first, last - first));
}

std::string trimSpaces(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string padRight(std::string_view text, std::size_t length) {
  std::string result(text);
  if (result.size() < length) result.append(length - result.size(), ' ');
  return cutTo(result, kMaxText);
}

std::string padLeft(std::string_view text, std::size_t width) {
  std::string result;
  // Without the test the unsigned subtraction would wrap round for a longer text.
  if (text.size() < width) result.append(width - text.size(), ' ');
  result += text;
  return result;
}

std::string shownText(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // Where char is signed, a byte from 0x80 up would be negative and wrongly become "?".
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\t')
      c = ' ';
    else if (byte < 0x20 || byte == 0x7F)
      c = '?';
  }
  return result;
}

}  // namespace tessaryn
