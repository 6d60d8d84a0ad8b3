#include "platform/linux/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

TEST(WriteAll, APipeTakesItInPartsAndGetsItAll) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string text(1 << 20, 'x');  // far more than a pipe holds at once
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  });
  EXPECT_TRUE(writeAll(ends[1], text));
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(received, text);
}

TEST(WriteAll, AtAnOffsetAndErrors) {
  testing::TempDir tmp;
  tmp.write("f", "header body");
  const int fd = ::open((tmp / "f").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(writeAllAt(fd, "HEAD", 0));
  EXPECT_TRUE(writeAll(fd, "h"));  // where the file stood: at its start
  EXPECT_TRUE(writeAllAt(fd, "BODY", 7));
  ::close(fd);
  EXPECT_EQ(tmp.read("f"), "hEADer BODY");
  EXPECT_FALSE(writeAll(fd, "closed"));
  EXPECT_FALSE(writeAllAt(fd, "closed", 0));
  EXPECT_TRUE(writeAll(fd, ""));  // nothing to write: nothing can fail
}

}  // namespace
}  // namespace tessaryn::platform
