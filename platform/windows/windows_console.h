#pragma once
// The console on Windows. On a console (standard output that is one) text
// goes out with WriteConsoleW, each character of the active code page as the
// Unicode character it stands for, so every language shows right whatever
// `chcp` says. Standard output redirected to a file or a pipe gets the bytes
// of the console's output code page (DOS_CONSOLE=raw: the code page's bytes
// as they are; DOS_CONSOLE=utf8: UTF-8), each "\n" written as "\r\n", as
// Windows programs write them; it is collected and written in blocks, before
// anything goes to the screen, before every key wait and child program, and
// at the exit, and when Ctrl-C, Ctrl-Break or closing the window ends the
// program (which then ends with STATUS_CONTROL_C_EXIT). The screen, the keys and the screen's size
// are those of the console the program runs in (CONOUT$, CONIN$); without one there is no keyboard
// and the screen is the standard output, 25 lines high.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/system.h"

namespace tessaryn::platform {

class WindowsConsole final : public Console {
 public:
  WindowsConsole(const System& system, std::uint16_t codePage);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  // The window's rows - 1; 24 without a console.
  int lastRow() override;
  void clearScreen() override;
  // Waits up to about 50 ms for a key on the console input.
  bool keyPressed() override;
  int readKey() override;
  bool hasKeyboard() override;
  void writeStandardOutput(std::string_view bytes) override;
  void writeStandardError(std::string_view bytes) override;
  void writeScreen(std::string_view bytes) override;
  // The bytes as a redirected output gets them, "\n" left as it is.
  std::string encode(std::string_view bytes) const override;
  void setCodePage(std::uint16_t codePage) override { codePage_ = codePage; }
  // The code page of the bytes written now.
  const std::uint16_t& codePage() const { return codePage_; }
  void releaseTerminal() override { flushStandardOutput(); }
  void reclaimTerminal() override {}
  void flushStandardOutput() override;

  struct Collected;  // the redirected output held back

 private:
  enum class Form { CodePage, Raw, Utf8 };
  // Writes to `handle`: Unicode when it is a console, else bytes with CR LF.
  void writeTo(void* handle, std::string_view bytes) const;

  std::uint16_t codePage_;
  Form form_ = Form::CodePage;
  void* output_;  // the standard output
  bool outputIsConsole_;
  std::unique_ptr<Collected> collected_;  // null when the output is the console
  void* screen_ = nullptr;                // CONOUT$; null without a console
  void* keys_ = nullptr;                  // CONIN$; null without a console
};

}  // namespace tessaryn::platform
