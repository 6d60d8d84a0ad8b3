#pragma once
// Runs the built program as a real child process, end to end.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessaryn::testing {

// Path of a file in the build directory, e.g. buildPath("skelmor").
std::string buildPath(const std::string& name);
// Path of a file in the source tree, e.g. sourcePath("examples/site").
std::string sourcePath(const std::string& relative);

struct ProgramRun {
  // The program to start; argv[0] is this path unless `argv0` is set. On
  // Windows, where a program knows itself by its own file, an `argv0` with
  // a directory starts a copy of the program there (".exe" added).
  std::string program = buildPath("tessaryn");
  std::optional<std::string> argv0;
  std::vector<std::string> arguments;
  // The child's whole environment is this map: nothing is inherited, so a
  // developer's own NB or PMUSER cannot leak into a test. PATH is supplied
  // when missing. The defaults give an English, raw-byte console.
  std::map<std::string, std::string> environment = {{"LANG", "C"}, {"DOS_CONSOLE", "raw"}};
  std::string workingDirectory;  // empty: the test's own
  std::string standardInput;     // fed to the child, then closed
};

struct ProgramResult {
  int exitCode = -1;              // the child's exit status; -1 when it did not exit normally
  std::string standardOutput;     // on Windows with each CR LF as "\n"
  std::string standardError;      // the same
  std::string rawStandardOutput;  // as written, line ends included (Windows only)
};

// Starts the child and waits for it; fails the current test when it cannot start.
ProgramResult run(const ProgramRun& child);

// A run on the site in the directory `site` as most end-to-end tests build
// it: drive C: is the directory, NB is its noticeboard root <site>/nb, and
// the user is JOHN, whose standalone mailbox C:\PMAIL\JOHN is <site>/pmail/john.
ProgramRun siteRun(const std::string& site, std::vector<std::string> arguments = {});

// A copy of the sample NetWare station (examples/station) in the directory
// `station`, and a run on it: NW_STATION names the copy's station.ini and the
// noticeboards are on N:.
void copyStation(const std::string& station);
ProgramRun stationRun(const std::string& station, std::vector<std::string> arguments = {});

// The lines of a program's output without their "\n"; a last line without
// one is a line too.
std::vector<std::string> linesOf(const std::string& output);

}  // namespace tessaryn::testing
