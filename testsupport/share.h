#pragma once
// The file server of the share tests (scripts/share_server.sh, which
// `make test-share` runs them under): one shared folder on the server's side
// and the share as each simulated workstation mounts it. A ShareTest gets a
// folder of its own on the share; without a server the test is skipped with
// one line, and in CI (CI=true) it fails instead.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::testing {

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test's folder as the server keeps it (for setting up and checking
  // without going through a client).
  const std::string& serverPath() const { return server_; }
  // The test's folder through the mount of workstation `station` (0 first).
  std::string stationPath(std::size_t station) const;
  std::size_t stations() const { return mounts_.size(); }
  // The server's smb.conf, for smbstatus -s.
  const std::string& serverConfiguration() const { return conf_; }

 private:
  std::string server_, conf_, name_;
  std::vector<std::string> mounts_;
};

// The sample site (examples/site) copied to `directory`, with its messages'
// arrival times set as examples/demo.sh sets them.
void copySampleSite(const std::string& directory);

}  // namespace tessaryn::testing
