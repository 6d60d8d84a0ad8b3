#pragma once
// The console on Linux: the controlling terminal (/dev/tty) for the screen
// size, clearing and keys, the standard output (fd 1) for ordinary output.
// Bytes for a terminal are written with write(2) as they come. Standard output
// that is no terminal (a file, a pipe) is collected and written in blocks, as
// C's streams do; what is collected is written before anything goes to the
// screen, before every key wait and child program, when the program asks
// (before a tune), and at the exit, so the output keeps its order. A signal
// that ends the program (SIGTERM, SIGINT, SIGHUP) writes out what was
// collected before it takes its course; one that comes while a block is
// being written waits until it is written, so nothing goes out twice.
//
// The program writes bytes of the console's code page. They are transcoded
// to the host's character set on the way out (platform/host_charset.h: the
// locale's, or UTF-8 under DOS_CONSOLE=utf8); under DOS_CONSOLE=raw or a C or
// POSIX locale they are written as they are.
//
// Without a controlling terminal (or while the process is in the
// background) there is no keyboard: no key ever comes, and the screen is the
// standard output, 25 lines high.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/host_charset.h"
#include "platform/system.h"

namespace tessaryn::platform {

struct CollectedOutput;

class LinuxConsole final : public Console {
 public:
  LinuxConsole(const System& system, std::uint16_t codePage);
  ~LinuxConsole() override;
  LinuxConsole(const LinuxConsole&) = delete;
  LinuxConsole& operator=(const LinuxConsole&) = delete;

  // Terminal rows - 1; 24 without a terminal or when it reports no size.
  int lastRow() override;
  void clearScreen() override;
  // Waits up to about 50 ms for a key, so that a polling wait does not spin.
  // The terminal is in non-canonical, no-echo mode only during the test.
  bool keyPressed() override;
  // Reads one key; the rest of a key's byte sequence (an arrow key's escape
  // sequence) that has already arrived is read with it and dropped.
  int readKey() override;
  bool hasKeyboard() override;
  void writeStandardOutput(std::string_view bytes) override;
  void writeStandardError(std::string_view bytes) override;
  void writeScreen(std::string_view bytes) override;
  std::string encode(std::string_view bytes) const override;
  void setCodePage(std::uint16_t codePage) override { codePage_ = codePage; }
  // The code page of the bytes written now (what encode() transcodes from).
  std::uint16_t codePage() const { return codePage_; }
  void releaseTerminal() override;
  void reclaimTerminal() override;
  void flushStandardOutput() override;

  // The host character set output is transcoded to; empty for raw bytes.
  const std::string& hostCharset() const { return charset_.name(); }

 private:
  struct Terminal;

  bool terminalInForeground() const;
  void takeKeyboardMode();
  void restoreKeyboardMode();

  std::uint16_t codePage_;
  HostCharset charset_;
  // What the standard output has collected; null when it is a terminal.
  std::unique_ptr<CollectedOutput> collected_;
  // The controlling terminal, opened at the first call; null without one.
  Terminal* terminal() const;
  mutable std::unique_ptr<Terminal> terminal_;  // null until opened, or without one
  mutable bool terminalLooked_ = false;
};

}  // namespace tessaryn::platform
