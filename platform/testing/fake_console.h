#pragma once
// A Console for tests that keeps what is written, per stream and in the
// order written, and gives the keys the test queued. With `keyboard` on,
// give the keys a wait expects: the fake clock stands still, so a wait with
// no key would never run out. Without it every wait for a key ends at once.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace tessaryn::testing {

class FakeConsole : public platform::Console {
 public:
  int lastRowNumber = 24;
  bool keyboard = true;
  std::deque<int> keys;
  std::string standardOutput;  // what went to the standard output
  std::string screen;          // what went straight to the screen
  std::string standardError;   // the diagnostics, kept apart from `written`
  std::string written;         // both, in the order written
  int clears = 0;
  std::vector<std::string>* events = nullptr;  // "flush", "release" and "reclaim" go here, when set

  int lastRow() override { return lastRowNumber; }
  void clearScreen() override { ++clears; }
  bool keyPressed() override { return !keys.empty(); }
  bool hasKeyboard() override { return keyboard; }
  // The next queued key; 0 when there is none.
  int readKey() override;
  void writeStandardOutput(std::string_view bytes) override;
  void writeStandardError(std::string_view bytes) override { standardError += bytes; }
  void writeScreen(std::string_view bytes) override;
  std::string encode(std::string_view bytes) const override { return std::string(bytes); }
  void flushStandardOutput() override;
  void releaseTerminal() override;
  void reclaimTerminal() override;
};

}  // namespace tessaryn::testing
