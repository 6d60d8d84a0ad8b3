/*
 * Plays back queued keys and records output, with each write also added to `written` so that the
 * order across both streams can be checked.
 */
#include "platform/testing/fake_console.h"

namespace tessaryn::testing {

int FakeConsole::readKey() {
  if (keys.empty()) return 0;
  int key = keys.front();
  keys.pop_front();
  return key;
}

void FakeConsole::writeStandardOutput(std::string_view bytes) {
  standardOutput += bytes;
  written += bytes;
}

void FakeConsole::writeScreen(std::string_view bytes) {
  screen += bytes;
  written += bytes;
}

void FakeConsole::flushStandardOutput() {
  // Without a list of events the call leaves no trace.
  if (events) events->push_back("flush");
}

void FakeConsole::releaseTerminal() {
  if (events) events->push_back("release");
}

void FakeConsole::reclaimTerminal() {
  if (events) events->push_back("reclaim");
}

}  // namespace tessaryn::testing
