#include "platform/linux/linux_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/linux/write_all.h"

namespace tessaryn::platform {

namespace {

constexpr int kRowsWithoutTerminal = 25;
constexpr int kKeyPollMilliseconds = 50;
constexpr std::string_view kClearAndHome = "\x1b[H\x1b[2J";
constexpr std::size_t kOutputBlock = 64 * 1024;

// The console's writes (writeAll) pass over an error (a closed pipe, a full
// disk): there is no one to tell.

// While the keyboard mode is held, the signals that end or stop the program
// wait: one that arrives then is delivered once the terminal's own mode is
// back, so a kill never leaves the terminal without echo.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP}) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~TerminationSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

// One block, allocated once, and the length of what is in it. The length is
// published only once the bytes are in place, so a signal handler that comes
// at any moment finds whole bytes up to it.
struct CollectedOutput {
  // Unwritten until output comes: a run that prints little touches little of it.
  std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kOutputBlock);
  std::atomic<std::size_t> length{0};
  std::string_view text() const { return {bytes.get(), length.load()}; }
};

namespace {

// The signals that end the program and that a user or the system sends to
// end it; their handler writes out the collected output first.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalSlots = 65;

// The handler is a plain function; it finds the collected output through
// this pointer, set while a console collects.
std::atomic<CollectedOutput*> signalOutput{nullptr};
struct sigaction previousActions[kSignalSlots];
static_assert(std::atomic<CollectedOutput*>::is_always_lock_free);
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// Only async-signal-safe calls: write(2), sigaction, raise.
void writeOutOnSignal(int signal) {
  const int savedErrno = errno;
  if (CollectedOutput* output = signalOutput.exchange(nullptr))
    writeAll(STDOUT_FILENO, output->text());
  // What the signal did before (end the process, or the next handler): it
  // comes once this handler returns.
  sigaction(signal, &previousActions[signal], nullptr);
  raise(signal);
  errno = savedErrno;
}

// Once per process: a later console only points the handler at its output.
void installOutputSignalHandlers() {
  static const bool installed = [] {
    struct sigaction action = {};
    action.sa_handler = writeOutOnSignal;
    sigemptyset(&action.sa_mask);
    // Another ending signal waits while the output is written out.
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kEndingSignals) {
      struct sigaction previous = {};
      // A signal the program was started to ignore stays ignored.
      if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
      previousActions[signal] = previous;
      sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

}  // namespace

struct LinuxConsole::Terminal {
  int fd = -1;
  bool modeTaken = false;
  termios saved{};
};

LinuxConsole::LinuxConsole(const System& system, std::uint16_t codePage)
    : codePage_(codePage), charset_(HostCharset::fromEnvironment(system)) {
  if (::isatty(STDOUT_FILENO) == 0) {
    collected_ = std::make_unique<CollectedOutput>();
    installOutputSignalHandlers();
    signalOutput.store(collected_.get());
  }
}

LinuxConsole::Terminal* LinuxConsole::terminal() const {
  if (!terminalLooked_) {
    // Opened when first needed: a run that never pages, waits for a key or
    // writes to the screen opens no terminal.
    terminalLooked_ = true;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      terminal_ = std::make_unique<Terminal>();
      terminal_->fd = fd;
    }
  }
  return terminal_.get();
}

LinuxConsole::~LinuxConsole() {
  flushStandardOutput();
  CollectedOutput* own = collected_.get();
  signalOutput.compare_exchange_strong(own, nullptr);
  if (!terminal_) return;
  restoreKeyboardMode();
  ::close(terminal_->fd);
}

int LinuxConsole::lastRow() {
  winsize size{};
  if (terminal() && ::ioctl(terminal_->fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
    return size.ws_row - 1;
  return kRowsWithoutTerminal - 1;
}

void LinuxConsole::flushStandardOutput() {
  if (!collected_ || collected_->length.load() == 0) return;
  // A signal that would end the program waits until the block is written
  // and emptied, so its handler never writes the block a second time.
  TerminationSignalsHeld held;
  writeAll(STDOUT_FILENO, collected_->text());
  collected_->length.store(0);
}

void LinuxConsole::clearScreen() {
  flushStandardOutput();
  if (terminal()) writeAll(terminal_->fd, kClearAndHome);
}

bool LinuxConsole::terminalInForeground() const {
  // A background process that touched the terminal's mode or read from it
  // would be stopped by the shell's job control.
  return terminal() && ::tcgetpgrp(terminal_->fd) == ::getpgrp();
}

bool LinuxConsole::hasKeyboard() { return terminalInForeground(); }

void LinuxConsole::takeKeyboardMode() {
  if (terminal_->modeTaken || ::tcgetattr(terminal_->fd, &terminal_->saved) != 0) return;
  termios keys = terminal_->saved;
  // Keys one at a time, not shown. Interrupt and suspend keys count as keys
  // too, so the terminal is never left in this mode by a Ctrl-C.
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  if (::tcsetattr(terminal_->fd, TCSANOW, &keys) == 0) terminal_->modeTaken = true;
}

void LinuxConsole::restoreKeyboardMode() {
  if (!terminal_ || !terminal_->modeTaken) return;
  ::tcsetattr(terminal_->fd, TCSANOW, &terminal_->saved);
  terminal_->modeTaken = false;
}

bool LinuxConsole::keyPressed() {
  flushStandardOutput();
  if (!terminalInForeground()) return false;
  TerminationSignalsHeld held;
  takeKeyboardMode();
  pollfd request{terminal_->fd, POLLIN, 0};
  const int ready = ::poll(&request, 1, kKeyPollMilliseconds);
  restoreKeyboardMode();
  return ready > 0 && (request.revents & POLLIN) != 0;
}

int LinuxConsole::readKey() {
  flushStandardOutput();
  if (!terminalInForeground()) return 0;
  TerminationSignalsHeld held;
  takeKeyboardMode();
  unsigned char keys[16];
  ssize_t n;
  do {
    n = ::read(terminal_->fd, keys, sizeof keys);
  } while (n < 0 && errno == EINTR);
  restoreKeyboardMode();
  return n > 0 ? keys[0] : 0;
}

void LinuxConsole::writeStandardOutput(std::string_view bytes) {
  const std::string host = encode(bytes);
  if (!collected_) {
    writeAll(STDOUT_FILENO, host);
    return;
  }
  if (collected_->length.load() + host.size() > kOutputBlock) flushStandardOutput();
  if (host.size() > kOutputBlock) {
    // More than a block at once goes out as it is.
    TerminationSignalsHeld held;
    writeAll(STDOUT_FILENO, host);
    return;
  }
  const std::size_t length = collected_->length.load();
  std::memcpy(collected_->bytes.get() + length, host.data(), host.size());
  collected_->length.store(length + host.size());
}

void LinuxConsole::writeStandardError(std::string_view bytes) {
  flushStandardOutput();
  writeAll(STDERR_FILENO, encode(bytes));
}

void LinuxConsole::writeScreen(std::string_view bytes) {
  flushStandardOutput();
  writeAll(terminal() ? terminal_->fd : STDOUT_FILENO, encode(bytes));
}

std::string LinuxConsole::encode(std::string_view bytes) const {
  return charset_.toHost(bytes, codePage_);
}

void LinuxConsole::releaseTerminal() {
  flushStandardOutput();
  restoreKeyboardMode();
}

void LinuxConsole::reclaimTerminal() {
  // The keyboard mode is taken afresh by every key test; nothing is held
  // across a child program.
}

}  // namespace tessaryn::platform
