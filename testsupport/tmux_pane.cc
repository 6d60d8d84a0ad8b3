/*
 * Runs a command in a detached tmux session and works it from outside: each action is one run of
 * the tmux client, whose standard output is the answer. The waiting calls capture the pane again
 * and again and keep the latest capture, which dump() prints after a timeout.
 */
#include "testsupport/tmux_pane.h"

#include <filesystem>
#include <thread>
#include <utility>

#include "testsupport/program_run.h"

namespace tessaryn::testing {
namespace {

// A final newline adds no empty line, but blank lines between others stay: "a\n\nb\n" gives "a",
// "", "b".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string findTool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

TmuxPane::TmuxPane(std::string tmux, const std::string& command)
    : tmux_(std::move(tmux)), socket_(socketDir_ / "tmux") {
  // The trailing cat keeps the pane open once the command ends, so its last output and exit status
  // can still be captured.
  std::string wrapped = command + "; echo \"[exit $?]\"; exec cat";
  tmuxCommand({"new-session", "-d", "-x", "80", "-y", "25", "-s", "main", wrapped});
}

// The members are destroyed after this body, so the socket's directory still exists when the
// client connects.
TmuxPane::~TmuxPane() { tmuxCommand({"kill-server"}); }

std::vector<std::string> TmuxPane::screen() {
  std::vector<std::string> rows = splitLines(tmuxCommand({"capture-pane", "-p", "-t", "main"}));
  // Callers can index all 25 rows even when the capture printed fewer or none.
  rows.resize(25);
  return rows;
}

void TmuxPane::sendKey(const std::string& key) { tmuxCommand({"send-keys", "-t", "main", key}); }

bool TmuxPane::waitFor(const std::function<bool(const std::vector<std::string>&)>& ready,
                       std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Stored before the test, so a timeout leaves the last screen seen. A limit of zero reads
    // none.
    last_ = screen();
    if (ready(last_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxPane::waitForText(std::string_view text, std::chrono::seconds limit) {
  // Text that wraps onto a second row is not found.
  return waitFor([&](const auto& rows) { return rowOf(rows, text) >= 0; }, limit);
}

std::string TmuxPane::dump() const {
  std::string all;
  for (const auto& row : last_) all += "|" + row + "\n";
  return all;
}

int TmuxPane::rowOf(const std::vector<std::string>& rows, std::string_view text) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

std::string TmuxPane::tmuxCommand(std::vector<std::string> arguments) {
  ProgramRun run;
  run.program = tmux_;
  // The pane's command runs through $SHELL, else the user's login shell,
  // which is no shell at all for a system account such as nobody.
  run.environment["SHELL"] = "/bin/sh";
  // These options must precede the tmux subcommand; /dev/null keeps the user's configuration out.
  arguments.insert(arguments.begin(), {"-S", socket_, "-f", "/dev/null"});
  run.arguments = std::move(arguments);
  return testing::run(run).standardOutput;
}

}  // namespace tessaryn::testing
