#include "testsupport/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tessaryn::testing {

namespace fs = std::filesystem;

namespace {

// A path of UTF-8 text: on Windows a narrow path would be read in the ANSI
// code page, which lacks most of the names the tests use.
fs::path utf8Path(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

std::string crlf(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

#ifdef _WIN32
// A fresh directory under TESSARYN_TEST_TEMP (the Wine run's Z:\tmp, off the
// drive C: that the tests map to their sites), else the temporary directory.
TempDir::TempDir() {
  const char* base = std::getenv("TESSARYN_TEST_TEMP");
  const fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = root / ("tessaryn-test-" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}
#else
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tessaryn-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only directories behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void TempDir::write(std::string_view relative, std::string_view contents) const {
  fs::path file = utf8Path(path_) / utf8Path(relative);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

void TempDir::makeDir(std::string_view relative) const {
  fs::create_directories(utf8Path(path_) / utf8Path(relative));
}

std::string TempDir::read(std::string_view relative) const {
  std::ifstream in(utf8Path(path_) / utf8Path(relative), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool TempDir::exists(std::string_view relative) const {
  std::error_code ignored;
  return fs::exists(utf8Path(path_) / utf8Path(relative), ignored);
}

}  // namespace tessaryn::testing
