/*
 * Runs the start-up choice of trace state and program output on fake services, then looks at where
 * the output landed. The parameters given to startAs reach openTraceAndOutput through the fake
 * system, and the fake console and files hold what was written. The first test goes through the
 * forms of the option; the others follow named files: their spelling, their order and the
 * separator written when appending.
 */
#include "services/trace_option.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

using testing::FakeServices;

// Where one line written after start-up ends up.
enum class Target { StandardOutput, Screen, File };

TEST(TraceOption, ChoosesTheTraceAndTheProgramOutput) {
  struct Case {
    std::vector<std::string> parameters;
    bool traceOn;
    Target target;
  } cases[] = {
      {{}, false, Target::StandardOutput},
      {{"-u:john", "-m"}, false, Target::StandardOutput},
      {{"-x"}, true, Target::Screen},
      {{" /X "}, true, Target::Screen},
      {{"x"}, true, Target::Screen},
      {{"-xyz"}, true, Target::Screen},
      {{"-x:TRACE.LOG"}, true, Target::File},
      {{"-x:trace.log", "-x"}, true, Target::File},  // only a named file moves the output
      {{"--x"}, false, Target::StandardOutput},
  };
  for (const auto& c : cases) {
    FakeServices fake;
    fake.startAs("C:\\PM\\TESSARYN.EXE", c.parameters);
    openTraceAndOutput(fake.system.parameters(), fake.nls, fake.programOutput, fake.trace,
                       fake.diagnostics);
    EXPECT_EQ(fake.trace.on(), c.traceOn);
    fake.programOutput.writeLine("seen");
    std::string where = c.parameters.empty() ? "" : c.parameters[0];
    // Each comparison works both ways: the line must be in the expected target and absent from the
    // other two, so output sent to two places fails as well.
    EXPECT_EQ(fake.console.standardOutput == "seen\n", c.target == Target::StandardOutput) << where;
    EXPECT_EQ(fake.console.screen == "seen\n", c.target == Target::Screen) << where;
    EXPECT_EQ(fake.files.contents("trace.log") == "seen\n", c.target == Target::File) << where;
  }
}

TEST(TraceOption, FileNameKeepsItsCaseAndTheLastFileWins) {
  FakeServices fake;
  fake.startAs("C:\\PM\\TESSARYN.EXE", {"-X:first.log", "-x:+Second.Log"});
  fake.files.addFile("second.log", "earlier run\n");
  openTraceAndOutput(fake.system.parameters(), fake.nls, fake.programOutput, fake.trace,
                     fake.diagnostics);
  fake.trace.line("# NB=");
  // The first option opens this file, but the second moves the output on before anything is
  // written, so it stays empty.
  EXPECT_EQ(fake.files.contents("first.log"), "");
  EXPECT_EQ(fake.files.contents("second.log"),
            "earlier run\n#----------------------------------------------\n# NB=\n");
  ASSERT_FALSE(fake.files.opens().empty());
  // The fake file system finds "Second.Log" under "second.log", so the contents cannot tell which
  // spelling was used; the recorded path can.
  EXPECT_EQ(fake.files.opens().back().path, "Second.Log");
}

TEST(TraceOption, AppendCreatesAMissingFileWithTheSeparator) {
  FakeServices fake;
  fake.startAs("C:\\PM\\TESSARYN.EXE", {"-x:+new.log"});
  openTraceAndOutput(fake.system.parameters(), fake.nls, fake.programOutput, fake.trace,
                     fake.diagnostics);
  // Nothing is traced here: opening for append writes the separator by itself, even with no
  // earlier run to separate.
  EXPECT_EQ(fake.files.contents("new.log"), std::string(kTraceSeparator) + "\n");
}

}  // namespace
}  // namespace tessaryn
