#pragma once
// Every line the program prints for the user passes through here: converted
// from the program's texts to the console alphabet, counted per screen page
// with a pause when a page is full, and silenced by -o where the option says.

#include <cstdint>
#include <string_view>

#include "nls/nls.h"
#include "platform/platform.h"
#include "services/options.h"
#include "services/program_output.h"

namespace tessaryn {

class Catalogue;

class ConsoleOutput {
 public:
  ConsoleOutput(platform::Platform& platform, ProgramOutput& output, const Nls& nls,
                const Catalogue& catalogue, const Options& options)
      : platform_(platform), output_(output), nls_(nls), catalogue_(catalogue), options_(options) {}

  // Converted and written with a line end; no paging, not affected by -o.
  void consoleWriteLine(std::string_view text);
  // Converted and written without a line end.
  void consoleWrite(std::string_view text);
  // consoleWrite unless -o.
  void outputText(std::string_view text);
  // The normal way to print a line: unless -o, nextPageLine, then consoleWriteLine.
  void outputLine(std::string_view text);
  // Counts the line about to be written; pauses with a prompt when the page is full.
  void nextPageLine();
  // Blank lines until the page is full (only while paging is on).
  void fillPage();
  // A line of 76 horizontal line characters.
  void outputRule();
  void clearScreen();

  // Waits for a key, at most 60 seconds, showing nothing; a key is consumed.
  // Without a keyboard (no terminal) it returns at once.
  void waitForKey();
  // The time of day in whole seconds.
  std::int32_t secondsOfDay() const;

  void resetPageCounter() { pageLineCounter_ = 0; }
  std::uint16_t pageLineCounter() const { return pageLineCounter_; }

 private:
  platform::Platform& platform_;
  ProgramOutput& output_;
  const Nls& nls_;
  const Catalogue& catalogue_;
  const Options& options_;
  std::uint16_t pageLineCounter_ = 0;
};

}  // namespace tessaryn
