#pragma once
// A real terminal for the end-to-end tests: one tmux server of its own (its
// socket in a scratch directory), with one pane of 80 x 25 characters
// running a shell command, read back with capture-pane and driven with
// send-keys. The server is killed when the pane goes.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/temp_dir.h"

namespace tessaryn::testing {

// The path of an installed tool such as "tmux"; empty when there is none.
std::string findTool(const std::string& name);

class TmuxPane {
 public:
  // The pane reports the command's exit status as "[exit N]" and then stays open.
  TmuxPane(std::string tmux, const std::string& command);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // The 25 rows of the pane as they are now.
  std::vector<std::string> screen();
  void sendKey(const std::string& key);

  // Polls the screen until `ready` holds or the time runs out; false then.
  bool waitFor(const std::function<bool(const std::vector<std::string>&)>& ready,
               std::chrono::seconds limit = std::chrono::seconds(30));
  bool waitForText(std::string_view text, std::chrono::seconds limit = std::chrono::seconds(30));
  const std::vector<std::string>& lastScreen() const { return last_; }
  // The last screen read, each row between "|" and the line end.
  std::string dump() const;

  // The first row holding `text`; -1 when none does.
  static int rowOf(const std::vector<std::string>& rows, std::string_view text);

 private:
  std::string tmuxCommand(std::vector<std::string> arguments);

  std::string tmux_;
  TempDir socketDir_;
  std::string socket_;
  std::vector<std::string> last_;
};

}  // namespace tessaryn::testing
