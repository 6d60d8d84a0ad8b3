#pragma once
// A scratch directory for one test, removed with everything in it when the
// object goes out of scope.

#include <string>
#include <string_view>

namespace tessaryn::testing {

// `text` with each "\n" as "\r\n", as the mail system writes its files.
std::string crlf(std::string_view text);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Host path of the directory, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string operator/(std::string_view relative) const;

  // Writes a file below the directory, creating the directories before it.
  void write(std::string_view relative, std::string_view contents) const;
  // Creates a directory (and its parents) below the directory.
  void makeDir(std::string_view relative) const;
  // Whole contents of a file below the directory; empty when it is missing.
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;

 private:
  std::string path_;
};

}  // namespace tessaryn::testing
