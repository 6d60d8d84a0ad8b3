/*
 * Prints the header, the usage text and the version line. The usage screen and the help text share
 * printUsage, which prints the header and then the catalogue messages of the mode by number
 * ranges. Their callers set the page length first, because printUsage chooses its layout by it.
 */
#include "driver/screens.h"

#include <string_view>

#include "services/text.h"

namespace tessaryn {

namespace {

constexpr std::string_view kCreditYears = "1995-2026 ";
// "Tessaryn Tým" in code page 852 (ý is ECh there).
constexpr std::string_view kCreditLatin2 =
    "Tessaryn T\xEC"
    "m";

// Stands in the user name while the usage screen shows the header.
constexpr std::string_view kUsageUser = "%";

void printMessages(ConsoleOutput& out, const Catalogue& catalogue, int first, int last) {
  for (int n = first; n <= last; ++n) out.outputLine(catalogue.msg(n));
}

// Messages 19 to 26 carry two placeholders: the listing mode's option
// prefix, then a blank that keeps the description at its column.
void printServerOptions(ConsoleOutput& out, const Catalogue& catalogue, std::string_view prefix,
                        std::string_view blank) {
  // The two fillers add up to one character in both listings, "" with " " and "!" with "", so the
  // descriptions after "-s:" and "-!s:" start in the same column.
  for (int n = 19; n <= 26; ++n)
    out.outputLine(substitute(substitute(catalogue.msg(n), prefix), blank));
}

void blankLines(ConsoleOutput& out, int count) {
  for (int i = 0; i < count; ++i) out.outputLine(" ");
}

}  // namespace

RunEnd showVersion(ProgramOutput& output) {
  output.writeLine(std::string("tessaryn ") + kProgramVersion);
  return versionShown();
}

std::string creditText(Nls& nls) {
  // The credit is Latin 2 text, so that alphabet is selected just for the conversion to the
  // console's. The caller's alphabet must be back before fromConsole runs, since the header's
  // later output conversion starts from it. On code page 895 the accented letter then reaches the
  // screen as \x98 from either source alphabet.
  Alphabet previous = nls.selectSourceAlphabet(Alphabet::Latin2);
  std::string shown = nls.toConsole(kCreditLatin2);
  nls.selectSourceAlphabet(previous);
  return nls.fromConsole(shown);
}

void printHeader(ConsoleOutput& out, const Catalogue& catalogue, Nls& nls, const Options& options,
                 const User& user) {
  out.outputLine(" ");
  std::string title = catalogue.msg(options.expiryMode ? 71 : 72);
  title = substitute(title, kProgramVersion);
  title = substitute(title, std::string(kCreditYears) + creditText(nls));
  out.outputLine(title);
  if (options.expiryMode) return;
  if (user.name == kUsageUser) {
    out.outputLine(" ");
    return;
  }
  std::string shown = options.networked ? user.serverName + "/" + user.name : user.name;
  out.outputLine(substitute(catalogue.msg(73), shownText(shown)));
}

namespace {

// The usage text of the mode under the header; paged as `options` says.
void printUsage(ConsoleOutput& out, const Catalogue& catalogue, Nls& nls, Options& options) {
  options.noOutput = false;
  User usageUser;
  usageUser.name = std::string(kUsageUser);
  printHeader(out, catalogue, nls, options, usageUser);
  auto messages = [&](int first, int last) { printMessages(out, catalogue, first, last); };
  if (options.expiryMode) {
    messages(46, 69);
    messages(42, 45);
  } else {
    messages(1, 17);
    messages(42, 45);
    // The header and the messages so far take 3 + 17 + 4 = 24 lines. With a page length of 49, two
    // blanks and message 18 follow on the same page; with 30 or less the page is filled up and
    // message 1 is repeated at the top of the next.
    if (options.pageLength > 30) {
      blankLines(out, 2);
    } else {
      out.fillPage();
      blankLines(out, 2);
      messages(1, 1);
    }
    messages(18, 18);
    printServerOptions(out, catalogue, "", " ");
    messages(27, 30);
    out.fillPage();
    blankLines(out, 2);
    messages(1, 1);
    messages(31, 31);
    printServerOptions(out, catalogue, "!", "");
    messages(32, 41);
  }
  blankLines(out, 1);
  messages(70, 70);
}

}  // namespace

RunEnd showUsage(ConsoleOutput& out, const Catalogue& catalogue, Nls& nls,
                 platform::Console& console, Options& options) {
  options.pageLength = static_cast<std::uint16_t>(console.lastRow());
  out.clearScreen();
  printUsage(out, catalogue, nls, options);
  return usageShown();
}

RunEnd showHelp(ConsoleOutput& out, const Catalogue& catalogue, Nls& nls, Options& options) {
  options.pageLength = kNoPaging;
  printUsage(out, catalogue, nls, options);
  return helpShown();
}

}  // namespace tessaryn
