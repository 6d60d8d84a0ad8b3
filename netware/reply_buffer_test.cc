/*
 * Checks how replies are laid out and read back: a helper prepares a buffer and copies raw bytes
 * into it, then the tests compare the values read and where the cursor ends up.
 */
#include "netware/reply_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tessaryn {
namespace {

using namespace std::string_view_literals;

ReplyBuffer replyWith(std::size_t at, std::string_view bytes) {
  ReplyBuffer reply;
  reply.prepare();
  // Copied after prepare, which would zero the bytes. There is no terminator: the zeros that
  // follow end a text.
  std::memcpy(reply.bytes.data() + at, bytes.data(), bytes.size());
  return reply;
}

TEST(ReplyBufferTest, PrepareOffersTheWholeRoom) {
  ReplyBuffer reply;
  reply.bytes.fill(0x55);
  reply.cursor = 77;
  reply.prepare();
  EXPECT_EQ(reply.bytes[0], 0xE8);
  EXPECT_EQ(reply.bytes[1], 0x03);
  EXPECT_EQ(reply.bytes[2], 0);
  EXPECT_EQ(reply.bytes[999], 0);
  EXPECT_EQ(reply.cursor, 2u);
}

TEST(ReplyBufferTest, NumbersHighByteFirst) {
  ReplyBuffer reply = replyWith(2, "\x01\xA0\x00\x2F\x00\x01\x7F"sv);
  EXPECT_EQ(reply.readLong(), 0x01A0002Fu);
  EXPECT_EQ(reply.readWord(), 0x0001);
  EXPECT_EQ(reply.readByte(), 0x7F);
  EXPECT_EQ(reply.cursor, 9u);
}

TEST(ReplyBufferTest, TextEndsAtFirstByteBelowBlankAndCursorMovesByItsRoom) {
  struct Case {
    std::string_view bytes;
    std::size_t room;
    std::string text;
  };
  const Case cases[] = {
      {"SYS:\0X"sv, 128, "SYS:"},
      {"JOHN\x1FSMITH", 25, "JOHN"},
      {"AB\x7F\xE9 C\r", 25, "AB\x7F\xE9 C"},  // only bytes below 20h end a text
      {"ABCDEFGHIJ", 4, "ABCD"},
      {"\0ABC"sv, 48, ""},
  };
  for (const Case& c : cases) {
    ReplyBuffer reply = replyWith(8, c.bytes);
    reply.seek(8);
    EXPECT_EQ(reply.readText(c.room), c.text) << c.bytes;
    // JOHN in a room of 25 leaves the cursor at 33, not 12, so the next field is found however
    // short the text.
    EXPECT_EQ(reply.cursor, 8 + c.room) << c.bytes;
  }
}

TEST(ReplyBufferTest, ReadsPastTheEndGiveZeros) {
  ReplyBuffer reply = replyWith(998, "AB");
  reply.seek(998);
  EXPECT_EQ(reply.readText(48), "AB");
  // The text moved the cursor to 1046, beyond the 1000 bytes, so these reads start past the end.
  EXPECT_EQ(reply.readLong(), 0u);
  EXPECT_EQ(reply.readText(10), "");
}

}  // namespace
}  // namespace tessaryn
