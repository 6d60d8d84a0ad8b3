/*
 * Answers questions about the process from Win32 calls. The constructor takes the executable's
 * path and the arguments once and keeps them, while the environment and the clock are asked again
 * at each call. Both text queries enlarge their buffer until the value fits.
 */
#include "platform/windows/windows_system.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/windows/system_time.h"
#include "platform/windows/wide_text.h"

namespace tessaryn::platform {
namespace {

std::string ownFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer's size means a cut path, so the buffer doubles: 260, 520, 1040.
    if (length < path.size()) {
      path.resize(length);
      return utf8Of(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

WindowsSystem::WindowsSystem() : programPath_(ownFile()) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return;
  // Argument 0 is the program's name, no parameter.
  for (int i = 1; i < count; ++i) parameters_.push_back(utf8Of(arguments[i]));
  LocalFree(arguments);
}

std::optional<std::string> WindowsSystem::environment(std::string_view name) const {
  const std::wstring wideName = wideOf(name);
  std::wstring value(256, L'\0');
  for (;;) {
    // An empty variable also gives length 0; only a last error cleared beforehand tells it from a
    // missing one.
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      return utf8Of(value);
    }
    // Here the length includes the terminating null: 300 characters give 301, and the next pass
    // returns 300, which fits.
    value.resize(length);
  }
}

std::string WindowsSystem::configurationDirectory() const {
  std::optional<std::string> data = environment("ProgramData");
  if (!data || data->empty()) return {};
  if (data->back() != '\\') *data += '\\';
  return *data + "tessaryn\\";
}

dos::LocalDateTime WindowsSystem::now() const {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return localDateTimeOf(local);
}

void WindowsSystem::exitProcess(int status) {
  if (beforeExit_) beforeExit_();
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace tessaryn::platform
