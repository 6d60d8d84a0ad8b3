/*
 * Puts the run into its starting state and cuts the recorded console text into lines, consuming it
 * as it goes.
 */
#include "noticeboards/testing/run_fixture.h"

#include <cstdlib>

namespace tessaryn::testing {

void FakeSystem::exitProcess(int status) { std::_Exit(status); }

RunFixture::RunFixture() {
  trace.setOn(true);
  options.userName = "JOHN";
  mailbox.homeMailbox = "C:\\PMAIL\\JOHN";
  memoryFiles.addDirectory(mailbox.homeMailbox);
}

std::vector<std::string> RunFixture::takeLines() {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = console.written.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(console.written.substr(start, end - start));
  // Removes whole lines only: "a\nb" yields "a" and leaves "b" for a later call.
  console.written.erase(0, start);
  return lines;
}

// Lines that do not match are consumed as well, so a second call with another prefix cannot find
// them.
std::vector<std::string> RunFixture::takeLinesStartingWith(std::string_view prefix) {
  std::vector<std::string> matching;
  for (std::string& line : takeLines())
    if (line.starts_with(prefix)) matching.push_back(std::move(line));
  return matching;
}

}  // namespace tessaryn::testing
