// run() on Linux: the child through posix_spawn, in a session of its own.

#include "testsupport/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace tessaryn::testing {

namespace {

// Reads both pipes to their end while writing stdin, so no pipe can fill up.
void pump(int inFd, const std::string& input, int outFd, int errFd, ProgramResult& result) {
  size_t written = 0;
  // With nothing to send, stdin is closed at once so that the child reads end of file. From here
  // on -1 marks a descriptor as closed.
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  char buffer[65536];
  // Goes on until both outputs have ended, whether or not all the input was taken.
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int count = 0;
    // The poll set is rebuilt each round from the descriptors still open, so positions shift: once
    // stdout has closed, stderr moves from 1 to 0. An index of -1 means not polled.
    int outIndex = -1, errIndex = -1, inIndex = -1;
    if (outFd >= 0) {
      outIndex = count;
      fds[count++] = {outFd, POLLIN, 0};
    }
    if (errFd >= 0) {
      errIndex = count;
      fds[count++] = {errFd, POLLIN, 0};
    }
    if (inFd >= 0) {
      inIndex = count;
      fds[count++] = {inFd, POLLOUT, 0};
    }
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto drain = [&](int index, int& fd, std::string& sink) {
      // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the read
      // that then returns 0 is what closes our end.
      if (index < 0 || fds[index].revents == 0) return;
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0)
        sink.append(buffer, static_cast<size_t>(n));
      else {
        close(fd);
        fd = -1;
      }
    };
    drain(outIndex, outFd, result.standardOutput);
    drain(errIndex, errFd, result.standardError);
    if (inIndex >= 0 && fds[inIndex].revents != 0) {
      ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // `written` carries the offset over when a write takes only part of the input. The child
      // sees the end of its input only after this close.
      if (n <= 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
}

}  // namespace

ProgramResult run(const ProgramRun& child) {
  ProgramResult result;
  int in[2], out[2], err[2];
  // Close-on-exec leaves the child just the copies made by dup2 below. If it inherited the write
  // end of its own stdin, it would never read end of file there.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!child.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, child.workingDirectory.c_str());

  // All the strings are in place before any pointer is taken, as a growing vector would move them.
  // The same holds for envText.
  std::vector<std::string> argvText;
  argvText.push_back(child.argv0.value_or(child.program));
  argvText.insert(argvText.end(), child.arguments.begin(), child.arguments.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envText;
  bool hasPath = false;
  for (const auto& [name, value] : child.environment) {
    envText.push_back(name + "=" + value);
    hasPath = hasPath || name == "PATH";
  }
  if (!hasPath) envText.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Start a new session so the child has no controlling terminal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  pid_t pid = 0;
  // posix_spawn returns the error number and need not set errno, hence strerror(rc) below.
  int rc =
      posix_spawn(&pid, child.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop the child's ends: while it held out[1] or err[1] open, pump would never
  // see those pipes end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    ADD_FAILURE() << "cannot start " << child.program << ": " << std::strerror(rc);
    return result;
  }
  // Comes before waitpid, since a child blocked on a full output pipe would never exit.
  pump(in[1], child.standardInput, out[0], err[0], result);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status and yields -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace tessaryn::testing
