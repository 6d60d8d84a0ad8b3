/*
 * Prints text for the user and keeps the line count of the current page. A line goes from
 * outputLine through nextPageLine, which may prompt and wait for a key, to consoleWriteLine, which
 * converts and writes it. The count rises before the write, so the pause comes when another line
 * needs room, not when the page fills.
 */
#include "services/console_output.h"

#include <string>

#include "services/catalogue.h"

namespace tessaryn {

namespace {
constexpr int kPageWaitSeconds = 60;
constexpr int kSecondsPerDay = 24 * 3600;
constexpr char kHorizontalLine = static_cast<char>(196);  // in code pages 437 and 852
}  // namespace

void ConsoleOutput::consoleWriteLine(std::string_view text) {
  output_.writeLine(nls_.toConsole(text));
}

void ConsoleOutput::consoleWrite(std::string_view text) { output_.write(nls_.toConsole(text)); }

void ConsoleOutput::outputText(std::string_view text) {
  if (!options_.noOutput) consoleWrite(text);
}

void ConsoleOutput::outputLine(std::string_view text) {
  if (options_.noOutput) return;
  nextPageLine();
  consoleWriteLine(text);
}

void ConsoleOutput::nextPageLine() {
  if (options_.pageLength == kNoPaging) return;
  ++pageLineCounter_;
  if (pageLineCounter_ > options_.pageLength) {
    outputText(catalogue_.msg(88));
    waitForKey();
    output_.write("\n");
    // The line about to be written is the first of the new page: with 24 lines a page, the 25th
    // call counts to 25, prompts and leaves 1.
    pageLineCounter_ = 1;
  }
}

void ConsoleOutput::fillPage() {
  // A page length of 0 can never be filled; without this guard the loop
  // would not end.
  if (options_.pageLength == kNoPaging || options_.pageLength == 0) return;
  while (pageLineCounter_ != options_.pageLength && !options_.noOutput) outputLine(" ");
}

void ConsoleOutput::outputRule() { outputLine(std::string(76, kHorizontalLine)); }

void ConsoleOutput::clearScreen() { platform_.console.clearScreen(); }

std::int32_t ConsoleOutput::secondsOfDay() const {
  auto now = platform_.system.now();
  return now.hour * 3600 + now.minute * 60 + now.second;
}

void ConsoleOutput::waitForKey() {
  auto& console = platform_.console;
  if (!console.hasKeyboard()) return;
  const std::int32_t start = secondsOfDay();
  // Elapsed time across midnight counts on from the previous day.
  auto elapsed = [&] {
    // From 86390 to 5 gives -86385, which the added day turns into 15 seconds.
    std::int32_t seconds = secondsOfDay() - start;
    return seconds < 0 ? seconds + kSecondsPerDay : seconds;
  };
  while (!console.keyPressed()) {
    if (elapsed() >= kPageWaitSeconds) return;
  }
  // A key noticed only once the limit has passed stays unread.
  if (elapsed() < kPageWaitSeconds) console.readKey();
}

}  // namespace tessaryn
