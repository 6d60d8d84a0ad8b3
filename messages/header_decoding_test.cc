#include "messages/header_decoding.h"

#include <gtest/gtest.h>

#include "messages/testing/message_services.h"

namespace tessaryn {
namespace {

TEST(HeaderDecoding, TextWithoutEncodedWordsIsKeptByteForByte) {
  testing::MessageServices fake;
  HeaderDecoding decoding(fake.nls);
  EXPECT_EQ(decoding.decodeHeaderText("Why? Q?x?= \x8e"), "Why? Q?x?= \x8e");
  EXPECT_EQ(decoding.decodeHeaderText(std::string(300, 'a')), std::string(255, 'a'));
}

}  // namespace
}  // namespace tessaryn
