/*
 * Wires the fakes and services together, sets how the program was started and splits what it wrote
 * into lines. Members are initialised in the order the header declares them, not in the order of
 * the constructor's list, so each must be declared after those it uses.
 */
#include "services/testing/fake_services.h"

#include <sstream>

namespace tessaryn::testing {

FakeServices::FakeServices(platform::NetWareShell* shell, Catalogue* sharedCatalogue)
    : platform{system, files, console, country, launcher, shell ? *shell : noShell, reasons},
      nls(country, system),
      netware(platform.netwareShell, files),
      programOutput(platform),
      trace(programOutput),
      diagnostics(console, reasons),
      ownCatalogue_(sharedCatalogue ? nullptr : std::make_unique<Catalogue>()),
      catalogue(sharedCatalogue ? *sharedCatalogue : *ownCatalogue_),
      out(platform, programOutput, nls, catalogue, options) {
  startAs(system.path);
  // Needs the location that startAs has just set.
  files.addDirectory(location.programDirectory);
}

void FakeServices::startAs(std::string_view programPath, std::vector<std::string> parameters) {
  location = locateProgram(programPath);  // first: `programPath` may view system.path
  system.path = std::string(programPath);
  system.commandLine = std::move(parameters);
}

std::vector<std::string> FakeServices::lines() const {
  std::vector<std::string> result;
  std::istringstream in(console.written);
  // Unlike takeLines, this also returns a last line that has no line end yet.
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::vector<std::string> FakeServices::takeLines() {
  std::vector<std::string> lines;
  std::string& written = console.written;
  std::size_t start = 0;
  // From "a\nb\nc" this takes "a" and "b"; the unfinished "c" stays for a later take.
  for (std::size_t end; (end = written.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(written.substr(start, end - start));
  written.erase(0, start);
  return lines;
}

std::vector<std::string> FakeServices::takeLinesStartingWith(std::string_view prefix) {
  std::vector<std::string> matching;
  // Lines that do not match are taken too, and are lost to later takes.
  for (std::string& line : takeLines())
    if (line.starts_with(prefix)) matching.push_back(std::move(line));
  return matching;
}

}  // namespace tessaryn::testing
