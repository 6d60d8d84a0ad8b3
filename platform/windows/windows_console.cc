#include "platform/windows/windows_console.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "dos/code_pages.h"
#include "dos/dos_path.h"
#include "platform/host_charset.h"
#include "platform/windows/wide_text.h"

namespace tessaryn::platform {

namespace {

constexpr int kRowsWithoutConsole = 25;
constexpr DWORD kKeyWaitMilliseconds = 50;
constexpr std::size_t kOutputBlock = 64 * 1024;

// GetConsoleMode fails for files and pipes, which is how redirected output is told from a console.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

HANDLE openConsole(const wchar_t* name) {
  HANDLE handle =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!isConsole(handle)) {
    CloseHandle(handle);
    return nullptr;
  }
  return handle;
}

// The console's writes pass over an error (a closed pipe, a full disk):
// there is no one to tell.
void writeBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // At most 1 MiB at a time, so the size always fits a DWORD.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

void writeWide(HANDLE handle, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
    if (!WriteConsoleW(handle, text.data(), chunk, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

std::string withCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// What the redirected standard output holds back, and where it goes. The
// console handler (another thread) takes the lock to write it out.
struct WindowsConsole::Collected {
  std::timed_mutex lock;
  std::string bytes;
  HANDLE output;
};

namespace {

// The collected output of the console that collects, for the handler.
std::atomic<WindowsConsole::Collected*> collectedForCtrl{nullptr};

// Ctrl-C, Ctrl-Break and the window closed (or the user logging off, the
// machine shutting down) end the program as they would, but the output
// collected so far is written out first. The program's own thread may be
// writing: the handler waits a moment for it; one that is stuck in a write
// (a pipe nobody reads) does not keep the program from ending.
BOOL WINAPI writeOutOnCtrl(DWORD) {
  if (WindowsConsole::Collected* collected = collectedForCtrl.exchange(nullptr)) {
    if (collected->lock.try_lock_for(std::chrono::seconds(1)))
      writeBytes(collected->output, collected->bytes);
  }
  // The lock stays taken: nothing more reaches the output.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

WindowsConsole::WindowsConsole(const System& system, std::uint16_t codePage)
    : codePage_(codePage),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      outputIsConsole_(isConsole(output_)) {
  if (!outputIsConsole_) {
    collected_ = std::make_unique<Collected>();
    collected_->output = output_;
    collectedForCtrl.store(collected_.get());
    static const bool handlerSet = SetConsoleCtrlHandler(writeOutOnCtrl, TRUE);
    static_cast<void>(handlerSet);  // without it Windows ends the program as before
  }
  if (auto forced = system.environment("DOS_CONSOLE")) {
    if (dos::upperAscii(*forced) == "RAW") form_ = Form::Raw;
    if (isUtf8CharsetName(*forced)) form_ = Form::Utf8;
  }
  screen_ = openConsole(L"CONOUT$");
  keys_ = openConsole(L"CONIN$");
}

WindowsConsole::~WindowsConsole() {
  flushStandardOutput();
  Collected* own = collected_.get();
  collectedForCtrl.compare_exchange_strong(own, nullptr);
  if (screen_) CloseHandle(screen_);
  if (keys_) CloseHandle(keys_);
}

std::string WindowsConsole::encode(std::string_view bytes) const {
  switch (form_) {
    case Form::Raw: return std::string(bytes);
    case Form::Utf8: return dos::decodeToUtf8(bytes, codePage_);
    case Form::CodePage: break;
  }
  UINT target = GetConsoleOutputCP();
  if (target == 0) target = GetOEMCP();
  if (target == codePage_ || !dos::codePageTable(codePage_)) return std::string(bytes);
  const std::wstring wide = wideOf(dos::decodeToUtf8(bytes, codePage_));
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(target, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string(bytes);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(target, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

void WindowsConsole::writeTo(void* handle, std::string_view bytes) const {
  if (isConsole(handle)) {
    writeWide(handle, wideOf(dos::decodeToUtf8(bytes, codePage_)));
    return;
  }
  writeBytes(handle, withCrLf(encode(bytes)));
}

void WindowsConsole::flushStandardOutput() {
  if (!collected_) return;
  std::lock_guard hold(collected_->lock);
  writeBytes(output_, collected_->bytes);
  collected_->bytes.clear();
}

void WindowsConsole::writeStandardOutput(std::string_view bytes) {
  if (outputIsConsole_) {
    writeTo(output_, bytes);
    return;
  }
  const std::string encoded = withCrLf(encode(bytes));
  bool full = false;
  {
    std::lock_guard hold(collected_->lock);
    collected_->bytes += encoded;
    full = collected_->bytes.size() >= kOutputBlock;
  }
  if (full) flushStandardOutput();
}

void WindowsConsole::writeStandardError(std::string_view bytes) {
  flushStandardOutput();
  writeTo(GetStdHandle(STD_ERROR_HANDLE), bytes);
}

void WindowsConsole::writeScreen(std::string_view bytes) {
  flushStandardOutput();
  if (screen_) {
    writeTo(screen_, bytes);
    return;
  }
  writeTo(output_, bytes);
}

int WindowsConsole::lastRow() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen_ && GetConsoleScreenBufferInfo(screen_, &info) &&
      info.srWindow.Bottom > info.srWindow.Top)
    return info.srWindow.Bottom - info.srWindow.Top;
  return kRowsWithoutConsole - 1;
}

void WindowsConsole::clearScreen() {
  flushStandardOutput();
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!screen_ || !GetConsoleScreenBufferInfo(screen_, &info)) return;
  // The window's rows, as a terminal clears what it shows.
  const COORD origin{0, info.srWindow.Top};
  // A window of 25 rows in a buffer 80 wide is 80 × 25 = 2000 cells. The buffer's width is used
  // because the fill runs on from row to row.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) *
                      static_cast<DWORD>(info.srWindow.Bottom - info.srWindow.Top + 1);
  DWORD written = 0;
  FillConsoleOutputCharacterW(screen_, L' ', cells, origin, &written);
  FillConsoleOutputAttribute(screen_, info.wAttributes, cells, origin, &written);
  SetConsoleCursorPosition(screen_, origin);
}

bool WindowsConsole::hasKeyboard() { return keys_ != nullptr; }

namespace {

// True when the record is a key going down that gives a character.
bool isCharacterKey(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
         record.Event.KeyEvent.uChar.UnicodeChar != 0;
}

// Drops the waiting input that is no character key; true when one waits.
bool characterKeyWaiting(HANDLE keys) {
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!PeekConsoleInputW(keys, &record, 1, &count) || count == 0) return false;
    if (isCharacterKey(record)) return true;
    // Takes out the record just looked at, such as a key release or a mouse move, so that it does
    // not hide a key behind it.
    ReadConsoleInputW(keys, &record, 1, &count);
  }
}

}  // namespace

bool WindowsConsole::keyPressed() {
  flushStandardOutput();
  if (!keys_) return false;
  if (characterKeyWaiting(keys_)) return true;
  // A program that polls for a key in a loop rests here for up to 50 ms instead of using the whole
  // processor. Any input ends the wait, so what came is checked again.
  if (WaitForSingleObject(keys_, kKeyWaitMilliseconds) != WAIT_OBJECT_0) return false;
  return characterKeyWaiting(keys_);
}

int WindowsConsole::readKey() {
  flushStandardOutput();
  if (!keys_) return 0;
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(keys_, &record, 1, &count) || count == 0) return 0;
    // Key releases and keys without a character, such as Shift alone, are passed over, and the
    // wait goes on.
    if (!isCharacterKey(record)) continue;
    const wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
    if (c < 0x80) return c;
    // The key as a byte of the active code page, as DOS gives it.
    const std::string byte = dos::encodeFromUtf8(utf8Of(std::wstring_view(&c, 1)), codePage_, '?');
    // The cast keeps bytes above 127 positive: "ä" in code page 437 is 0x84 and gives 132, not
    // -124.
    return byte.empty() ? 0 : static_cast<std::uint8_t>(byte[0]);
  }
}

}  // namespace tessaryn::platform
