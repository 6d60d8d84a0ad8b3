// The trace file as the user meets it when the option names a file more
// than once: the last one decides, even when it is the same file.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace tt = tessaryn::testing;

TEST(TraceFileNamedAgain, TheLastNamedFileHoldsTheWholeOutput) {
  const std::string separator = "#" + std::string(46, '-') + "\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string file;
    std::string start;  // what the file begins with
  } cases[] = {
      {{"-x:trace.log", "-x:trace.log"}, "trace.log", "# CountryCode="},
      {{"-x:+trace.log", "-x:+trace.log"}, "trace.log", separator + separator + "# CountryCode="},
      {{"-x:+trace.log", "-x:trace.log"}, "trace.log", "# CountryCode="},
      {{"-x:first.log", "-x:second.log"}, "second.log", "# CountryCode="},
  };
  for (const Case& c : cases) {
    tt::TempDir dir;
    tt::ProgramRun run;
    run.arguments = c.arguments;
    run.workingDirectory = dir.path();
    run.environment["PMUSER"] = "john";
    tt::ProgramResult result = tt::run(run);
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    EXPECT_EQ(result.standardOutput, "");
    std::string log = dir.read(c.file);
    EXPECT_EQ(log.rfind(c.start, 0), 0u) << log;
    EXPECT_NE(log.find("\nfor user JOHN\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n# ERRORLEVEL="), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace tessaryn
