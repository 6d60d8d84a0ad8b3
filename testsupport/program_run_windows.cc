// run() on Windows: the child through CreateProcessW with pipes for its
// standard streams and no console (DETACHED_PROCESS), as the Linux run gives
// it no controlling terminal. The environment is the run's map; only PATH,
// SystemRoot and windir are supplied when missing, which a Windows process
// needs to start at all. A Windows program ends its redirected lines with
// CR LF: the captured output has them as "\n" again, so that a test compares
// the same text as on Linux (the CR LF themselves are the Windows tests'
// own business: ProgramResult::rawStandardOutput).

#include "testsupport/program_run.h"

#include <windows.h>

#include <thread>

#include <gtest/gtest.h>

namespace tessaryn::testing {

namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::string parentVariable(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

std::string withLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

void readAll(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) sink.append(buffer, got);
  CloseHandle(pipe);
}

// A Windows program knows itself by its own file, never by argv[0]: a run
// under another name in another directory (a link there, on Linux) is a
// copy of the program there, as a site copies it. A bare name stays the
// program's argv[0] alone.
std::string programToStart(const ProgramRun& child) {
  if (!child.argv0 || child.argv0->find_first_of("\\/") == std::string::npos) return child.program;
  std::string copy = *child.argv0;
  if (!copy.ends_with(".exe")) copy += ".exe";
  if (!CopyFileW(wide(child.program).c_str(), wide(copy).c_str(), FALSE)) return child.program;
  return copy;
}

}  // namespace

ProgramResult run(const ProgramRun& child) {
  ProgramResult result;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0) ||
      !CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    ADD_FAILURE() << "CreatePipe: " << GetLastError();
    return result;
  }
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine = quoted(wide(child.argv0.value_or(child.program)));
  for (const std::string& argument : child.arguments) commandLine += L" " + quoted(wide(argument));

  std::map<std::string, std::string> environment = child.environment;
  environment.try_emplace("PATH", parentVariable("PATH", "C:\\windows\\system32;C:\\windows"));
  environment.try_emplace("SystemRoot", parentVariable("SystemRoot", "C:\\windows"));
  environment.try_emplace("windir", parentVariable("windir", "C:\\windows"));
  std::wstring block;
  for (const auto& [name, value] : environment) block += wide(name + "=" + value) + L'\0';
  block += L'\0';

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process = {};
  const std::wstring directory = wide(child.workingDirectory);
  const std::string program = programToStart(child);
  const BOOL started =
      CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, block.data(),
                     directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  const DWORD startError = GetLastError();
  CloseHandle(inRead);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    CloseHandle(inWrite);
    CloseHandle(outRead);
    CloseHandle(errRead);
    ADD_FAILURE() << "cannot start " << program << ": error " << startError;
    return result;
  }
  CloseHandle(process.hThread);
  // Both pipes are read to their end while stdin is written, so no pipe fills up.
  std::thread output(readAll, outRead, std::ref(result.standardOutput));
  std::thread error(readAll, errRead, std::ref(result.standardError));
  std::size_t written = 0;
  while (written < child.standardInput.size()) {
    DWORD count = 0;
    if (!WriteFile(inWrite, child.standardInput.data() + written,
                   static_cast<DWORD>(child.standardInput.size() - written), &count, nullptr) ||
        count == 0)
      break;
    written += count;
  }
  CloseHandle(inWrite);
  output.join();
  error.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  if (GetExitCodeProcess(process.hProcess, &exitCode)) result.exitCode = static_cast<int>(exitCode);
  result.rawStandardOutput = result.standardOutput;
  result.standardOutput = withLf(result.standardOutput);
  result.standardError = withLf(result.standardError);
  CloseHandle(process.hProcess);
  return result;
}

}  // namespace tessaryn::testing
