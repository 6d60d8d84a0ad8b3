/*
 * Splits the console's standard output at each newline, then erases everything up to just past the
 * last one in a single step.
 */
#include "messages/testing/traced_platform.h"

namespace tessaryn::testing {

std::vector<std::string> TracedPlatform::takeTrace() {
  std::vector<std::string> lines;
  std::string& written = console.standardOutput;
  std::size_t start = 0;
  for (std::size_t end; (end = written.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(written.substr(start, end - start));
  written.erase(0, start);
  return lines;
}

}  // namespace tessaryn::testing
