#include "driver/screens.h"

#include <cstdlib>
#include <string_view>

#include "driver/exit.h"
#include "services/text.h"

namespace tessaryn {

namespace {

constexpr std::string_view kCreditYears = "1995-2026 ";
// "Tessaryn Tým" in code page 852 (ý is ECh there).
constexpr std::string_view kCreditLatin2 = "Tessaryn T\xEC" "m";

// Stands in the user name while the usage screen shows the header.
constexpr std::string_view kUsageUser = "%";

void printMessages(Run& run, int first, int last) {
  for (int n = first; n <= last; ++n) run.out.outputLine(run.catalogue.msg(n));
}

// Messages 19 to 26 carry two placeholders: the listing mode's option
// prefix, then a blank that keeps the description at its column.
void printServerOptions(Run& run, std::string_view prefix, std::string_view blank) {
  for (int n = 19; n <= 26; ++n)
    run.out.outputLine(substitute(substitute(run.catalogue.msg(n), prefix), blank));
}

void blankLines(Run& run, int count) {
  for (int i = 0; i < count; ++i) run.out.outputLine(" ");
}

}  // namespace

void showVersion(Run& run) {
  run.programOutput.writeLine(std::string("tessaryn ") + kProgramVersion);
  run.platform.system.exitProcess(0);
  std::abort();  // not reached: exitProcess does not return
}

std::string creditText(Run& run) {
  Nls& nls = run.nls;
  Alphabet previous = nls.selectSourceAlphabet(Alphabet::Latin2);
  std::string shown = nls.toConsole(kCreditLatin2);
  nls.selectSourceAlphabet(previous);
  return nls.fromConsole(shown);
}

void printHeader(Run& run) {
  const Options& options = run.options;
  run.out.outputLine(" ");
  std::string title = run.catalogue.msg(options.expiryMode ? 71 : 72);
  title = substitute(title, kProgramVersion);
  title = substitute(title, std::string(kCreditYears) + creditText(run));
  run.out.outputLine(title);
  if (options.expiryMode) return;
  if (options.userName == kUsageUser) {
    run.out.outputLine(" ");
    return;
  }
  std::string user =
      options.networked ? options.serverName + "/" + options.userName : options.userName;
  run.out.outputLine(substitute(run.catalogue.msg(73), user));
}

void showUsage(Run& run) {
  Options& options = run.options;
  options.pageLength = static_cast<std::uint16_t>(run.platform.console.lastRow());
  options.noOutput = false;
  options.userName = std::string(kUsageUser);
  run.out.clearScreen();
  printHeader(run);
  if (options.expiryMode) {
    printMessages(run, 46, 69);
    printMessages(run, 42, 45);
  } else {
    printMessages(run, 1, 17);
    printMessages(run, 42, 45);
    if (options.pageLength > 30) {
      blankLines(run, 2);
    } else {
      run.out.fillPage();
      blankLines(run, 2);
      printMessages(run, 1, 1);
    }
    printMessages(run, 18, 18);
    printServerOptions(run, "", " ");
    printMessages(run, 27, 30);
    run.out.fillPage();
    blankLines(run, 2);
    printMessages(run, 1, 1);
    printMessages(run, 31, 31);
    printServerOptions(run, "!", "");
    printMessages(run, 32, 41);
  }
  blankLines(run, 1);
  printMessages(run, 70, 70);
  exitWithCode(run, kExitUsage);
}

}  // namespace tessaryn
