#pragma once
// A host beneath the host contract and the DOS rules: its primitives and a
// scratch directory on it, where a test makes what it needs. The cases are
// in platform/host_contract_test.cc and platform/dos_file_system_test.cc,
// run over the memory host there and over the host of the build in its room.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/host_files.h"

namespace tessaryn::testing {

class HostUnderTest {
 public:
  virtual ~HostUnderTest() = default;
  virtual platform::Host& host() = 0;
  // The scratch directory's host path.
  virtual std::string scratch() const = 0;
  // Made below the scratch directory (a relative path with "/"), with the
  // directories above.
  virtual void file(std::string_view relative, std::string_view contents) = 0;
  virtual void directory(std::string_view relative) = 0;
  // A symbolic link to the host path `target`; false where the host makes none.
  virtual bool link(std::string_view relative, const std::string& target) = 0;
  virtual void readOnly(std::string_view relative) = 0;
  // A file's bytes; empty when there is none.
  virtual std::string contents(std::string_view relative) = 0;
};

struct NamedHost {
  const char* name;
  std::unique_ptr<HostUnderTest> (*make)();
};

inline std::string hostName(const ::testing::TestParamInfo<NamedHost>& info) {
  return info.param.name;
}

class HostContract : public ::testing::TestWithParam<NamedHost> {
 protected:
  std::unique_ptr<HostUnderTest> under = GetParam().make();
  platform::Host& host = under->host();
};

class DosRules : public ::testing::TestWithParam<NamedHost> {
 protected:
  std::unique_ptr<HostUnderTest> under = GetParam().make();
  platform::Host& host = under->host();
};

// The memory host, and the host of the build (LinuxHost, WindowsHost) on a
// temporary directory.
std::unique_ptr<HostUnderTest> memoryHostUnderTest();
std::unique_ptr<HostUnderTest> buildHostUnderTest();

// The hosts every case runs over.
inline const NamedHost kHosts[] = {{"Memory", memoryHostUnderTest}, {"Build", buildHostUnderTest}};

}  // namespace tessaryn::testing
