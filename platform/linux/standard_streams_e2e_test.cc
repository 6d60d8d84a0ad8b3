// The built program with a standard output that is closed, or a pipe whose
// reader has gone: the run still ends with its own exit code, and its output
// never lands in a file it writes.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

enum class Output { Closed, BrokenPipe };

// Starts the program without a controlling terminal (so the screen is the
// standard output) and returns its wait status.
int runWith(Output output, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment) {
  int pipeEnds[2] = {-1, -1};
  if (output == Output::BrokenPipe) {
    if (pipe(pipeEnds) != 0) return -1;
    ::close(pipeEnds[0]);  // nobody will ever read
  }
  std::string program = testing::buildPath("tessaryn");
  std::vector<char*> argv{program.data()};
  std::vector<std::string> words = arguments;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    setsid();
    if (output == Output::Closed) {
      ::close(STDOUT_FILENO);
    } else {
      dup2(pipeEnds[1], STDOUT_FILENO);
      ::close(pipeEnds[1]);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (output == Output::BrokenPipe) ::close(pipeEnds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return status;
}

TEST(StandardStreams, ARunWithoutAReaderEndsWithItsOwnExitCode) {
  testing::TempDir site;
  site.makeDir("nb");
  const std::vector<std::string> environment = {"LANG=C", "DOS_CONSOLE=raw", "PATH=/usr/bin:/bin",
                                                "NB=" + site / "nb"};
  for (Output output : {Output::Closed, Output::BrokenPipe}) {
    int status = runWith(output, {"-?"}, environment);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 200);
  }
}

TEST(StandardStreams, TraceLinesNeverLandInTheReadStatusFile) {
  // With stdout closed, the read-status file created by -y would otherwise
  // be descriptor 1, where the trace lines go.
  testing::TempDir site;
  site.write("nb/Nb.Id", "SHORTNAME: Acme\n");
  site.write("nb/0000001a.cnb", "From: a@example.com\nSubject: one\n\nbody\n");
  site.makeDir("Pmail/John");
  int status = runWith(Output::Closed, {"-u:john", "-y", "-x"},
                       {"LANG=C", "DOS_CONSOLE=raw", "PATH=/usr/bin:/bin", "NB=" + site / "nb",
                        "DOS_DRIVE_C=" + site.path()});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string readStatus = site.read("Pmail/John/NB.PM#");
  EXPECT_EQ(readStatus.size(), 128u);
  EXPECT_EQ(readStatus.find('#'), std::string::npos);
}

}  // namespace
}  // namespace tessaryn::platform
