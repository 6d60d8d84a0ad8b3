/*
 * Joins the fake services into one Run for a unit test and reads the console text back as lines.
 * The constructor starts the program at the fake system's own path; startAs can then set another
 * path or other parameters.
 */
#include "testsupport/fake_run.h"

#include <sstream>

namespace tessaryn::testing {

FakeRun::FakeRun(platform::NetWareShell* shell)
    : platform{system, files, console, country, launcher, shell ? *shell : noShell},
      nls(country, system),
      netware(platform.netwareShell, files),
      programOutput(platform),
      trace(programOutput),
      out(platform, programOutput, nls, catalogue, options),
      run{platform, nls,     netware, programOutput, trace,  out,
          catalogue, options, state,   location,      mailbox} {
  startAs(system.path);
  files.addDirectory(location.programDirectory);
}

// Replaces the earlier parameters as well. Only the constructor adds the program's directory to
// the fake files, so a later call moves the location without creating its directory.
void FakeRun::startAs(std::string_view programPath, std::vector<std::string> parameters) {
  location = locateProgram(programPath);  // first: `programPath` may view system.path
  system.path = std::string(programPath);
  system.commandLine = std::move(parameters);
}

// Leaves the text in place, and counts an unfinished last line as a line.
std::vector<std::string> FakeRun::lines() const {
  std::vector<std::string> result;
  std::istringstream in(console.written);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Removes finished lines only: of "a\nb" it returns "a" and keeps "b" until its line end is
// written.
std::vector<std::string> FakeRun::takeLines() {
  std::vector<std::string> lines;
  std::string& written = console.written;
  std::size_t start = 0;
  for (std::size_t end; (end = written.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(written.substr(start, end - start));
  written.erase(0, start);
  return lines;
}

// Lines that don't match are removed from the console too.
std::vector<std::string> FakeRun::takeLinesStartingWith(std::string_view prefix) {
  std::vector<std::string> matching;
  for (std::string& line : takeLines())
    if (line.starts_with(prefix)) matching.push_back(std::move(line));
  return matching;
}

}  // namespace tessaryn::testing
