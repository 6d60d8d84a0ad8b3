#include "testsupport/share.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "testsupport/program_run.h"

namespace tessaryn::testing {
namespace {

// The variable's value; empty when it is unset.
std::string environmentOf(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

void ShareTest::SetUp() {
  server_ = environmentOf("TESSARYN_SHARE_DIR");
  mounts_ = split(environmentOf("TESSARYN_SHARE_MOUNTS"), ':');
  conf_ = environmentOf("TESSARYN_SHARE_CONF");
  if (server_.empty() || mounts_.empty()) {
    if (environmentOf("CI") == "true")
      FAIL() << "no file server: run the share tests with make test-share";
    GTEST_SKIP() << "no file server (make test-share starts one)";
  }
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Short, so that the program's paths through a mount stay within DOS's
  // lengths; the test's name is in the log beside it.
  char name[16];
  std::snprintf(
      name, sizeof name, "t%06zx",
      std::hash<std::string>{}(std::string(info->test_suite_name()) + "." + info->name()) &
          0xFFFFFF);
  name_ = name;
  std::printf("share folder %s\n", name_.c_str());
  std::filesystem::remove_all(server_ + "/" + name_);
  std::filesystem::create_directories(server_ + "/" + name_);
  server_ += "/" + name_;
}

void ShareTest::TearDown() {
  if (name_.empty() || HasFailure()) return;  // a failed test's folder is kept to look at
  std::error_code ignored;
  std::filesystem::remove_all(server_, ignored);
}

std::string ShareTest::stationPath(std::size_t station) const {
  return mounts_.at(station) + "/" + name_;
}

void copySampleSite(const std::string& directory) {
  namespace fs = std::filesystem;
  fs::create_directories(directory);
  fs::copy(sourcePath("examples/site"), directory,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Messages list in arrival order, by their files' last write: the moments
  // they arrived, as examples/demo.sh gives them.
  const std::string command = "cd '" + directory +
                              "' && touch -d '2026-03-06 16:02:11 +0100' 'pmail/john/!3F00A0FE.CNM'"
                              " && touch -d '2026-03-16 08:55:40 +0100' pmail/john/3F00A1B2.CNM"
                              " && touch -d '2026-03-16 10:21:03 +0100' pmail/john/3F00A1C4.CNM"
                              " && touch -d '45 days ago' nb/Staff/News/00000031.cnb"
                              " && touch -d '20 days ago' nb/Staff/News/00000032.cnb"
                              " && touch -d '3 days ago' nb/Staff/News/00000033.cnb";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace tessaryn::testing
