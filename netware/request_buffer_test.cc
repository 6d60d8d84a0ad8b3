/*
 * Builds requests through the start, put and finish calls and compares the bytes that would go to
 * the shell, along with the cases that set the refused mark.
 */
#include "netware/request_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaryn {
namespace {

namespace bindery = platform::netware::bindery;

std::vector<std::uint8_t> sent(RequestBuffer& request) {
  auto bytes = request.finish();
  return {bytes.begin(), bytes.end()};
}

TEST(RequestBufferTest, FieldsInNetWareByteOrder) {
  RequestBuffer request;
  request.start(bindery::kConnectionInformation);
  request.putConnection(300);
  request.putWord(0x9009);
  request.putName("FS1");
  request.putByte(7);
  // 0Ch is 12: subfunction 1, connection 4, word 2, name 4 and last byte 1. After the length word,
  // the connection has its low byte first and the word its high byte first.
  EXPECT_EQ(sent(request), (std::vector<std::uint8_t>{0x0C, 0x00, 0x1C, 0x2C, 0x01, 0x00, 0x00,
                                                      0x90, 0x09, 0x03, 'F', 'S', '1', 0x07}));
}

TEST(RequestBufferTest, StartClearsThePreviousRequest) {
  RequestBuffer request;
  request.start(bindery::kObjectId);
  request.putName(std::string(47, 'X'));
  request.start(0x11);
  EXPECT_EQ(sent(request), (std::vector<std::uint8_t>{0x01, 0x00, 0x11}));
  // This byte held the first name's length, 47, so zero here shows that start cleared more than it
  // sends.
  EXPECT_EQ(request.bytes[3], 0);
  EXPECT_FALSE(request.refused);
}

TEST(RequestBufferTest, LengthWordLowByteFirst) {
  RequestBuffer request;
  request.start(bindery::kIsObjectInSet);
  for (int i = 0; i < 6; ++i) request.putName(std::string(47, 'A'));  // 288 bytes
  ASSERT_FALSE(request.refused);
  auto bytes = request.finish();
  EXPECT_EQ(bytes.size(), 291u);
  EXPECT_EQ(bytes[0], 0x21);  // 289 = 0121h
  EXPECT_EQ(bytes[1], 0x01);
}

TEST(RequestBufferTest, RefusesWhatCannotBeABinderyRequest) {
  RequestBuffer tooLongName;
  tooLongName.start(bindery::kObjectId);
  tooLongName.putName(std::string(48, 'A'));
  EXPECT_TRUE(tooLongName.refused);

  RequestBuffer full;
  full.start(bindery::kIsObjectInSet);
  // Seven names need 336 bytes after the first 3, beyond the 301 there are; the cursor stops at
  // the end instead of running on.
  for (int i = 0; i < 7; ++i) full.putName(std::string(47, 'A'));
  EXPECT_TRUE(full.refused);
  EXPECT_LE(full.cursor, RequestBuffer::kSize);
}

}  // namespace
}  // namespace tessaryn
