#pragma once
// The text console: screen size, clearing, the keyboard, and the two ways
// text reaches the user (the standard output, and the screen itself).
// Everything written is in the console's code page; the console turns it
// into what the host terminal shows (see encode()).

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaryn::platform {

class Console {
 public:
  virtual ~Console() = default;
  // The last screen row counted from 0: 24 on a 25-line screen, and 24 when
  // there is no terminal.
  virtual int lastRow() = 0;
  // Clears the screen and homes the cursor; does nothing without a terminal.
  virtual void clearScreen() = 0;
  // True when a key is waiting on the controlling terminal; never without one.
  virtual bool keyPressed() = 0;
  // Reads and returns one waiting key.
  virtual int readKey() = 0;
  // False when no key can ever come (no controlling terminal): a wait for a
  // key then ends at once instead of running out its time.
  virtual bool hasKeyboard() { return true; }
  // Writes to the standard output.
  virtual void writeStandardOutput(std::string_view bytes) = 0;
  // Writes to the standard error at once, after what the standard output has
  // collected, transcoded as the standard output is. Only for the program's
  // diagnostics (services/diagnostics.h).
  virtual void writeStandardError(std::string_view bytes) = 0;
  // Writes straight to the screen (the controlling terminal), or to the
  // standard output when there is none.
  virtual void writeScreen(std::string_view bytes) = 0;
  // Code-page bytes as they must reach the host: transcoded to the host's
  // character set, or unchanged when there is none. Also used for output files.
  virtual std::string encode(std::string_view bytes) const = 0;
  // The code page of the bytes written from now on (the alphabet the
  // program's texts are converted to); what encode() transcodes from.
  virtual void setCodePage(std::uint16_t codePage) { (void)codePage; }
  // Writes out what the standard output has collected; a console that writes
  // as it goes has nothing to do.
  virtual void flushStandardOutput() {}
  // Hands the terminal back before a child program runs, and takes it again.
  virtual void releaseTerminal() = 0;
  virtual void reclaimTerminal() = 0;
};

}  // namespace tessaryn::platform
