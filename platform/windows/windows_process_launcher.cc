/*
 * Runs a host program for a DOS caller, waits for it to end and hands back what it left in an
 * answer buffer. The buffer is a temporary file with an inheritable handle. createAnswerBuffer
 * must come first; run then starts the child, which gets the handle by inheritance, and contents
 * reads the file afterwards. An ordinary program can write to the handle by its number, while a
 * batch file runs under cmd.exe with its standard output sent to the buffer.
 */
#include "platform/windows/windows_process_launcher.h"

#include <windows.h>

#include <algorithm>

#include "dos/dos_path.h"
#include "platform/query_arguments.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_errors.h"

namespace tessaryn::platform {

namespace {

class WindowsAnswerBuffer final : public AnswerBuffer {
 public:
  WindowsAnswerBuffer(HANDLE file, std::size_t size) : file_(file), size_(size) {}
  ~WindowsAnswerBuffer() override { CloseHandle(file_); }
  WindowsAnswerBuffer(const WindowsAnswerBuffer&) = delete;
  WindowsAnswerBuffer& operator=(const WindowsAnswerBuffer&) = delete;

  // An inherited handle has the same value in the child, so this number names the same file there.
  // Windows handles carry 32 significant bits, so the cast loses nothing.
  std::int32_t address() const override {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(file_));
  }

  // Read from offset 0 whatever the child did with the file's position. A
  // batch file's answer is the first line it wrote: its line end and all
  // after it are zero bytes.
  std::string contents() const override {
    std::string bytes(size_, '\0');
    OVERLAPPED at = {};
    DWORD got = 0;
    // The zeroed OVERLAPPED gives offset 0. A failed read counts as no bytes, so the result can be
    // shorter than size_.
    if (!ReadFile(file_, bytes.data(), static_cast<DWORD>(size_), &got, &at)) got = 0;
    bytes.resize(got);
    // For example, "OK\r\n" written over an 8-byte buffer comes back as "OK" and six zero bytes.
    if (answeredByOutput_)
      if (const std::size_t end = bytes.find_first_of("\r\n"); end != std::string::npos)
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end(), '\0');
    return bytes;
  }

  HANDLE handle() const { return file_; }
  // Set by the launcher when a batch file's standard output went to the buffer.
  void answerByOutput() const { answeredByOutput_ = true; }

 private:
  HANDLE file_;
  std::size_t size_;
  // Mutable because run receives the buffer as const yet has to mark it.
  mutable bool answeredByOutput_ = false;
};

bool isBatchFile(const std::string& path) {
  const std::string upper = dos::upperAscii(path);
  return upper.ends_with(".BAT") || upper.ends_with(".CMD");
}

// Inside double quotes cmd.exe takes & | < > ^ ( ) as they are; it still
// expands "%" and ends the quotes at a quote.
bool safeForBatch(std::wstring_view argument) {
  for (wchar_t c : argument)
    if (c == L'%' || c == L'"' || c < 0x20) return false;
  return true;
}

std::wstring systemCommandInterpreter() {
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\System32\\cmd.exe";
  return std::wstring(directory, length) + L"\\cmd.exe";
}

dos::DosError dosErrorOfStart(DWORD error) {
  switch (error) {
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_EXE_SIGNATURE: return dos::kBadFormat;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return dos::kNotEnoughMemory;
    default: return dosErrorFromWindows(error);
  }
}

}  // namespace

// Quotes an argument so that the usual Windows argument parsing gives it back unchanged. An empty
// argument becomes "" instead of vanishing. For a\"b the one backslash before the quote becomes
// three (1 * 2 + 1), giving "a\\\"b".
std::wstring quotedArgument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
    return std::wstring(argument);
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::unique_ptr<AnswerBuffer> WindowsProcessLauncher::createAnswerBuffer(std::size_t size,
                                                                         dos::DosError& error) {
  wchar_t directory[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, directory);
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(directory, L"tsy", 0, name) == 0) {
    error = lastDosError();
    // A path that is too long need not set an error code, and a null result must not come with
    // success.
    if (error == dos::kSuccess) error = dos::kCannotMake;
    return nullptr;
  }
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  // GetTempFileNameW has already created the empty file, so it is replaced here. It is deleted
  // once its last handle is closed, the child's included.
  HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherited, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // The error is read first, since DeleteFileW may overwrite it.
    error = lastDosError();
    DeleteFileW(name);
    return nullptr;
  }
  const std::string zeros(size, '\0');
  DWORD written = 0;
  if (!WriteFile(file, zeros.data(), static_cast<DWORD>(size), &written, nullptr) ||
      written != size) {
    error = dos::kNotEnoughMemory;
    CloseHandle(file);
    return nullptr;
  }
  // The child shares this file position, so without the rewind a batch file's output would land
  // after the zeros.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  error = dos::kSuccess;
  return std::make_unique<WindowsAnswerBuffer>(file, size);
}

dos::DosError WindowsProcessLauncher::run(std::string_view program, std::string_view commandTail,
                                          const AnswerBuffer& answer) {
  const auto* buffer = dynamic_cast<const WindowsAnswerBuffer*>(&answer);
  if (buffer == nullptr) return dos::kInvalidHandle;
  std::optional<std::string> hostProgram = files_.hostPath(program);
  if (!hostProgram || hostProgram->empty()) return dos::kFileNotFound;
  const std::wstring programPath = wideOf(*hostProgram);
  const DWORD attributes = GetFileAttributesW(programPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastDosError();
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return dos::kAccessDenied;

  const bool batch = isBatchFile(*hostProgram);
  std::vector<std::wstring> arguments;
  for (const std::string& word : queryProgramArguments(commandTail)) {
    arguments.push_back(wideOf(text_.toHost(word)));
    // Checked after conversion, because the host text is what cmd.exe will parse.
    if (batch && !safeForBatch(arguments.back())) return dos::kAccessDenied;
  }
  std::wstring application;
  std::wstring commandLine;
  if (batch) {
    application = systemCommandInterpreter();
    // With /s cmd.exe strips just the first and last quote after /c, so ""C:\a b.bat" "x"" runs as
    // "C:\a b.bat" "x". /d skips AutoRun commands, whose output would otherwise enter the answer.
    commandLine = L"cmd.exe /d /s /c \"\"" + programPath + L"\"";
    for (const std::wstring& argument : arguments) commandLine += L" \"" + argument + L"\"";
    commandLine += L"\"";
  } else {
    application = programPath;
    commandLine = quotedArgument(programPath);
    for (const std::wstring& argument : arguments) commandLine += L" " + quotedArgument(argument);
  }

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (batch) {
    // A batch file cannot write to a handle by its number: what it writes
    // on its standard output is its answer.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = buffer->handle();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    buffer->answerByOutput();
  }
  PROCESS_INFORMATION child = {};
  // Inheritance must be on, or the child could not reach the buffer. CreateProcessW may modify the
  // command line, hence the writable data().
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &child))
    return dosErrorOfStart(GetLastError());
  CloseHandle(child.hThread);
  // Blocks until the child ends, however long that takes. Its exit code is not read: success means
  // it started and the wait is over.
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hProcess);
  return dos::kSuccess;
}

}  // namespace tessaryn::platform
