/*
 * Turns the text of a site.env into a map of values and a list of problems, line by line. A faulty
 * line adds a problem and reading goes on, so one mistake costs only its own line. Parsing leaves
 * setByEnvironment empty; once that is filled, usedValue holds back the values it names, though
 * they stay in the map.
 */
#include "platform/site_environment.h"

#include <array>

namespace tessaryn::platform {
namespace {

constexpr std::array<std::string_view, 7> kSiteNames = {
    "NB", "PMRSC", "NW_STATION", "DOS_COUNTRY", "DOS_CODEPAGE", "DOS_CONSOLE", "DOS_SPEAKER"};

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view unquoted(std::string_view value) {
  // Two characters at least, or a lone quote would count as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The problem of one line, or nothing when it sets a site variable.
std::optional<std::string> readLine(std::string_view line, SiteEnvironment& site) {
  const std::string_view content = trimmed(line);
  // A '#' counts only as the first character that is no blank, so DOS_DRIVE_H=/srv/a=b#c keeps its
  // whole value.
  if (content.empty() || content.front() == '#') return std::nullopt;
  if (content.find('\0') != std::string_view::npos) return "holds a NUL byte";
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return "not NAME=value";
  const std::string_view name = trimmed(content.substr(0, equals));
  if (!isSiteVariable(name)) {
    // Appended rather than "..." + std::string(name): g++ 12 at -O3 takes
    // the latter for an overlapping copy (-Wrestrict) and a CI build fails.
    std::string why = "\"";
    why.append(name).append("\" is not a variable site.env sets");
    return why;
  }
  site.values.insert_or_assign(std::string(name),
                               std::string(unquoted(trimmed(content.substr(equals + 1)))));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SiteEnvironment::usedValue(std::string_view name) const {
  const auto found = values.find(name);
  if (found == values.end() || setByEnvironment.contains(name)) return std::nullopt;
  return found->second;
}

bool isSiteVariable(std::string_view name) {
  // Eleven characters are the ten of DOS_DRIVE_ and one letter; the length test also keeps
  // name[10] within the name.
  if (name.size() == 11 && name.starts_with("DOS_DRIVE_") && name[10] >= 'A' && name[10] <= 'Z')
    return true;
  for (std::string_view siteName : kSiteNames)
    if (name == siteName) return true;
  return false;
}

SiteEnvironment parseSiteEnvironment(std::string_view text) {
  SiteEnvironment site;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a last line end, end is npos and end + 1 would wrap to 0: the text would never
    // shrink and the loop never stop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines count too, so the number is the line's place in the file.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (std::optional<std::string> problem = readLine(line, site))
      site.problems.push_back("line " + std::to_string(number) + ": " + *problem);
  }
  return site;
}

}  // namespace tessaryn::platform
