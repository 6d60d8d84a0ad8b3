/*
 * Runs NetWare against a shell that records each call and answers from a function the test
 * supplies, with an in-memory file system for path queries. Bindery tests install their answer
 * through answerBindery(); tests of registers and shell tables set shell.answer themselves. The
 * tests compare request bytes and registers that go out as well as the values that come back, and
 * cover failed, refused and unanswered calls.
 */
#include "netware/netware.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/memory_file_system.h"

namespace tessaryn {
namespace {

using namespace std::string_view_literals;

using Bytes = std::vector<std::uint8_t>;

namespace function = platform::netware::function;
namespace bindery = platform::netware::bindery;
namespace completion = platform::netware::completion;
namespace connection_table = platform::netware::connection_table;
namespace server_name_table = platform::netware::server_name_table;
using platform::netware::kReplyFieldsAt;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Records every call and answers through `answer`; unanswered without one.
class RecordingShell : public platform::NetWareShell {
 public:
  // The registers are kept as the caller set them, because call() records before the answer
  // changes them.
  struct Call {
    platform::ShellRegisters registers;
    Bytes request;
    std::size_t replyRoom = 0;
  };
  using Answer =
      std::function<bool(platform::ShellRegisters&, const Bytes&, std::span<std::uint8_t>)>;

  std::vector<Call> calls;
  Answer answer;

  bool call(platform::ShellRegisters& registers, std::span<const std::uint8_t> request,
            std::span<std::uint8_t> reply) override {
    calls.push_back({registers, Bytes(request.begin(), request.end()), reply.size()});
    return answer ? answer(registers, calls.back().request, reply) : false;
  }
};

class NetWareTest : public ::testing::Test {
 protected:
  // Answers E3h requests: completion code by subfunction, reply bytes put
  // where the reply's fields start.
  void answerBindery(
      const std::function<std::uint8_t(const Bytes&, std::span<std::uint8_t>)>& bindery) {
    // The function is captured by copy because shell.answer outlives this call. Requests under
    // another function number go unanswered.
    shell.answer = [bindery](platform::ShellRegisters& r, const Bytes& request,
                             std::span<std::uint8_t> reply) {
      if (r.ax != function::kBinderyRequest) return false;
      // The completion code goes back in AL, below the function number in AH.
      r.ax = function::kBinderyRequest | bindery(request, reply);
      return true;
    };
  }
  // Bytes with a NUL among them need a ""sv literal; a plain literal would end at the first NUL.
  static void put(std::span<std::uint8_t> reply, std::size_t at, std::string_view bytes) {
    std::memcpy(reply.data() + at, bytes.data(), bytes.size());
  }

  RecordingShell shell;
  testing::MemoryFileSystem files;
  // Holds references to shell and files, so it is declared after them.
  NetWare netware{shell, files};
};

TEST_F(NetWareTest, IsObjectInSetSendsTheRequestByteForByte) {
  answerBindery([](const Bytes&, std::span<std::uint8_t>) { return completion::kNoSuchMember; });
  EXPECT_EQ(
      netware.isObjectInSet("JOHN", kObjectTypeUser, "GROUPS_I'M_IN", "STAFF", kObjectTypeGroup),
      completion::kNoSuchMember);
  ASSERT_EQ(shell.calls.size(), 1u);
  const RecordingShell::Call& call = shell.calls[0];
  EXPECT_EQ(call.registers.ax, function::kBinderyRequest);
  EXPECT_EQ(call.registers.cx, 32);
  EXPECT_EQ(call.registers.dx, 1000);
  EXPECT_EQ(call.replyRoom, 1000u);
  // 1Eh is 30, the bytes after the length word: 32 in all, as CX says. The length has its low byte
  // first, the object types their high byte first.
  Bytes expected = {0x1E, 0x00, 0x43, 0x00, 0x01, 0x04};
  for (Bytes part : {bytesOf("JOHN"), Bytes{0x0D}, bytesOf("GROUPS_I'M_IN"),
                     Bytes{0x00, 0x02, 0x05}, bytesOf("STAFF")})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(call.request, expected);
}

TEST_F(NetWareTest, ObjectIdOfDropsTrailingBlanks) {
  Bytes seenReply;
  answerBindery([&](const Bytes&, std::span<std::uint8_t> reply) {
    // Taken before the answer writes anything, to see the reply as send() prepared it. E8h 03h is
    // 1000, low byte first.
    seenReply.assign(reply.begin(), reply.begin() + 4);
    put(reply, bindery::kObjectIdAt, "\x01\xA0\x00\x2F"sv);
    return completion::kSuccess;
  });
  // The ID travels high byte first: 01h A0h 00h 2Fh is 01A0002Fh.
  EXPECT_EQ(netware.objectIdOf("JOHN   "), 0x01A0002Fu);
  EXPECT_EQ(shell.calls[0].request,
            (Bytes{0x08, 0x00, 0x35, 0x00, 0x01, 0x04, 'J', 'O', 'H', 'N'}));
  // Every request starts from a zero-filled reply that offers its room.
  EXPECT_EQ(seenReply, (Bytes{0xE8, 0x03, 0x00, 0x00}));
}

TEST_F(NetWareTest, FailedOrRefusedRequestsGiveZeroValues) {
  answerBindery([](const Bytes&, std::span<std::uint8_t> reply) {
    put(reply, kReplyFieldsAt, "GARBAGE");  // a shell may leave bytes behind on failure
    return completion::kNoSuchObject;
  });
  EXPECT_EQ(netware.objectIdOf("NOBODY"), 0u);
  EXPECT_EQ(netware.currentServerName(), "");
  EXPECT_EQ(netware.readPropertyText("PEGASUS_MAIL", 0x9009, "PCMV", 1).text, "");
  EXPECT_EQ(netware.readPropertyBytes("PEGASUS_MAIL", 0x9009, "MHS", 1).bytes[0], 0);
  EXPECT_FALSE(netware.isUserInGroup("JOHN", "STAFF"));

  // A group name of 60 characters is too long for a bindery name, so the request is refused before
  // the shell is called; the earlier calls are cleared to show that.
  shell.calls.clear();
  EXPECT_NE(netware.isObjectInSet("JOHN", kObjectTypeUser, "GROUPS_I'M_IN", std::string(60, 'G'),
                                  kObjectTypeGroup),
            completion::kSuccess);
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(NetWareTest, PropertyReadsTakeValueAndFlags) {
  answerBindery([](const Bytes& request, std::span<std::uint8_t> reply) {
    // The NUL ends the text form at "SYS:", while the byte form keeps the 41h behind it at index
    // 5.
    put(reply, bindery::kSegmentAt, "SYS:\0\x41"sv);
    reply[bindery::kMoreSegmentsAt] = bindery::kMoreSegments;
    reply[bindery::kPropertyFlagsAt] = bindery::kPropertySet;
    // Runs for both reads, so the text and the byte form must send the same request. 16h is 22:
    // subfunction 1, type 2, name 1 + 12, segment 1, property 1 + 4.
    EXPECT_EQ(request, (Bytes{0x16, 0x00, 0x3D, 0x90, 0x09, 0x0C, 'P',  'E',  'G', 'A', 'S', 'U',
                              'S',  '_',  'M',  'A',  'I',  'L',  0x01, 0x04, 'P', 'C', 'M', 'V'}));
    return completion::kSuccess;
  });
  PropertyText text = netware.readPropertyText("PEGASUS_MAIL", 0x9009, "PCMV", 1);
  EXPECT_EQ(text.text, "SYS:");
  EXPECT_EQ(text.moreSegments, bindery::kMoreSegments);
  EXPECT_EQ(text.propertyFlags, bindery::kPropertySet);
  PropertyValue value = netware.readPropertyBytes("PEGASUS_MAIL", 0x9009, "PCMV", 1);
  EXPECT_EQ(value.bytes[3], ':');
  EXPECT_EQ(value.bytes[5], 0x41);
  EXPECT_EQ(value.propertyFlags, bindery::kPropertySet);
}

TEST_F(NetWareTest, ConnectionInfoFallsBackFromNewToOldRequest) {
  answerBindery([](const Bytes& request, std::span<std::uint8_t> reply) -> std::uint8_t {
    // Refusing the newer request forces the second attempt; the test then expects exactly two
    // calls.
    if (request[platform::netware::kRequestSubfunctionAt] == bindery::kConnectionInformation)
      return completion::kNoSuchProperty;
    put(reply, bindery::kConnectionObjectIdAt, "\x01\xA0\x00\x2F\x00\x01"sv);
    // Only the first 25 characters may come back, ending in Y, and the login time must still be
    // read from its own place behind the longer name.
    put(reply, bindery::kConnectionObjectNameAt,
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");  // 30 characters
    put(reply, bindery::kConnectionLoginTimeAt, "\x61\x03\x0C\x0A\x14\x1E\x03");
    return completion::kSuccess;
  });
  ConnectionInfo info = netware.connectionInfo(300);
  ASSERT_EQ(shell.calls.size(), 2u);
  // Connection 300 is 012Ch and goes out as four bytes, low byte first; the two requests differ in
  // the subfunction alone.
  EXPECT_EQ(shell.calls[0].request, (Bytes{0x05, 0x00, 0x1C, 0x2C, 0x01, 0x00, 0x00}));
  EXPECT_EQ(shell.calls[1].request, (Bytes{0x05, 0x00, 0x16, 0x2C, 0x01, 0x00, 0x00}));
  EXPECT_EQ(info.objectId, 0x01A0002Fu);
  EXPECT_EQ(info.objectType, kObjectTypeUser);
  EXPECT_EQ(info.objectName, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(info.loginTime, (std::array<std::uint8_t, 7>{0x61, 3, 12, 10, 20, 30, 3}));
}

TEST_F(NetWareTest, ConnectionInfoGivesUpAfterTheOldRequest) {
  answerBindery([](const Bytes&, std::span<std::uint8_t> reply) {
    // The name left in a failed reply must not reach the result.
    put(reply, bindery::kConnectionObjectNameAt, "JOHN");
    return completion::kNoSuchObject;
  });
  ConnectionInfo info = netware.connectionInfo(5);
  EXPECT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(info.objectName, "");
  EXPECT_EQ(info.objectId, 0u);
}

// A shell with DCh giving `dc` and an EF03h table whose first entry holds
// the bytes given at 17h, 1Bh and 1Ch.
struct ConnectionCase {
  const char* what;
  std::uint8_t dc;
  bool tableGiven;
  // status is AL after the table call; a value other than 0 rejects the table.
  std::uint8_t status, at17, at1B, at1C;
  std::uint16_t expected;
};

// The first row gives 2Ch + 256 * 1 = 300. The other rows with a connection each break one
// condition for using the high byte and fall back to 2Ch, 44.
TEST_F(NetWareTest, ConnectionNumberFromShellAndTable) {
  const ConnectionCase cases[] = {
      {"16-bit number kept in the table", 0x2C, true, 0, 0x2C, 0x2C, 0x01, 300},
      {"table entry of another connection", 0x2C, true, 0, 0x2D, 0x2D, 0x01, 0x2C},
      {"table without the high byte", 0x2C, true, 0, 0x2C, 0x00, 0x01, 0x2C},
      {"table call failed", 0x2C, true, 0x01, 0x2C, 0x2C, 0x01, 0x2C},
      {"null table address", 0x2C, false, 0, 0x2C, 0x2C, 0x01, 0x2C},
      {"no connection", 0, true, 0, 0, 0, 0, 0},
  };
  for (const ConnectionCase& c : cases) {
    shell.answer = [&c](platform::ShellRegisters& r, const Bytes&, std::span<std::uint8_t> reply) {
      if (r.ax == function::kConnectionNumber) {
        r.ax = function::kConnectionNumber | c.dc;
      } else if (r.ax == function::kConnectionIdTable) {
        // The caller must offer room for all the table's slots, not just the first entry it reads.
        if (reply.size() < platform::netware::kShellTableSlots * connection_table::kEntrySize)
          return false;
        reply[connection_table::kNumberLowAt] = c.at17;
        reply[connection_table::kNumberLowAgainAt] = c.at1B;
        reply[connection_table::kNumberHighAt] = c.at1C;
        r.ax = (function::kConnectionIdTable & 0xFF00) | c.status;
        // SI stays 0, so a segment alone has to count as an address.
        if (c.tableGiven) r.es = 0x1234;
      } else {
        return false;
      }
      return true;
    };
    EXPECT_EQ(netware.connectionNumber(), c.expected) << c.what;
  }
}

TEST_F(NetWareTest, SelectServerByTableName) {
  std::uint16_t preferred = 0;
  // 48 characters fill the entry and leave no room for a NUL; 47 may come back, so the X is
  // dropped.
  const std::string longest = std::string(47, 'L') + "X";  // unterminated in its 48 bytes
  shell.answer = [&](platform::ShellRegisters& r, const Bytes&, std::span<std::uint8_t> reply) {
    switch (r.ax) {
      case function::kDefaultConnection:
        r.ax = (function::kDefaultConnection & 0xFF00) | 3;  // the default is connection 3
        return true;
      case function::kSetPreferredConnection: preferred = r.dx & 0xFF; return true;
      case function::kServerNameTable: {
        constexpr std::size_t kEntry = server_name_table::kEntrySize;
        if (reply.size() < platform::netware::kShellTableSlots * kEntry) return false;
        // Entries 0, 2 and 4 are slots 1, 3 and 5; slot 2 stays zero-filled and reads as unused.
        put(reply, 0 * kEntry, "FS1");
        put(reply, 2 * kEntry, "FS2");
        put(reply, 4 * kEntry, longest);
        r.es = 0x2000;
        r.si = 0x0010;
        return true;
      }
    }
    return false;
  };
  struct Case {
    const char* name;
    std::uint16_t connection;
  };
  // "fs1" matches despite its lower case. "fs3" and the empty name fall back to the default 3, and
  // so does " FS1", because blanks are not trimmed.
  const Case cases[] = {{"fs1", 1}, {"FS2", 3}, {"fs3", 3}, {"", 3}, {" FS1", 3}};
  for (const Case& c : cases) {
    // Cleared so that a round that sets no connection shows as 0.
    preferred = 0;
    netware.selectServer(c.name);
    EXPECT_EQ(preferred, c.connection) << c.name;
  }
  EXPECT_EQ(netware.serverNameOfConnection(3), "FS2");
  EXPECT_EQ(netware.serverNameOfConnection(2), "");
  EXPECT_EQ(netware.serverNameOfConnection(5), std::string(47, 'L'));
  EXPECT_EQ(netware.serverNameOfConnection(9), "");
}

TEST_F(NetWareTest, ShellVersionFromRegisters) {
  shell.answer = [](platform::ShellRegisters& r, const Bytes&, std::span<std::uint8_t>) {
    if (r.ax != function::kShellVersion) return false;
    // AH carries the OS code, so the function number has to be overwritten.
    r.ax = 0x0000;
    r.bx = 0x0312;  // 3.18
    r.cx = 0x0201;
    return true;
  };
  ShellVersion version = netware.shellVersion();
  EXPECT_EQ(version.version, 318u);
  EXPECT_EQ(shellVersionTraceLine(version), "# ShellType=2 ShellVersion/rev=318/1 OS_version=0");
}

TEST_F(NetWareTest, WithoutAShellEverythingIsEmpty) {
  // No call is answered, so numbers come from cleared registers and bindery queries stop at
  // kCompletionNotSent. present() must stay false even after detectPresence() has run.
  platform::NoNetWareShell none;
  NetWare alone(none, files);
  alone.detectPresence();
  EXPECT_FALSE(alone.present());
  EXPECT_EQ(alone.connectionNumber(), 0);
  EXPECT_EQ(alone.defaultConnection(), 0);
  EXPECT_EQ(alone.currentServerName(), "");
  EXPECT_EQ(alone.loginName(), "");
  EXPECT_EQ(alone.objectIdOf("JOHN"), 0u);
  EXPECT_EQ(alone.readPropertyText("PEGASUS_MAIL", 0x9009, "PCMV", 1).text, "");
  EXPECT_EQ(alone.readPropertyBytes("PEGASUS_MAIL", 0x9009, "MHS", 1).bytes[0], 0);
  EXPECT_FALSE(alone.isUserInGroup("JOHN", "STAFF"));
  EXPECT_FALSE(alone.isSupervisorEquivalent("JOHN"));
  for (int id = 1; id <= 8; ++id) EXPECT_EQ(alone.serverNameOfConnection(id), "");
  EXPECT_EQ(shellVersionTraceLine(alone.shellVersion()),
            "# ShellType=0 ShellVersion/rev=0/0 OS_version=0");
}

TEST_F(NetWareTest, CanonicalPathThroughTrueName) {
  files.setTrueName("F:\\NB", "\\\\FS1\\SYS\\NB");
  EXPECT_EQ(netware.canonicalPath("F:\\NB"), "\\\\FS1\\SYS\\NB");
  EXPECT_EQ(files.trueNameQueries().back(), "F:\\NB");

  // The path has 103 characters: the first 79 are asked for, and of the 140 that come back 128 are
  // kept.
  const std::string longPath = "C:\\" + std::string(100, 'A');
  files.setTrueName(longPath.substr(0, 79), std::string(140, 'B'));
  EXPECT_EQ(netware.canonicalPath(longPath), std::string(128, 'B'));
  EXPECT_EQ(files.trueNameQueries().back(), longPath.substr(0, 79));

  // A DOS error gives an empty path, not the input unchanged.
  files.failTrueName("Q:\\NOWHERE", dos::kPathNotFound);
  EXPECT_EQ(netware.canonicalPath("Q:\\NOWHERE"), "");
}

}  // namespace
}  // namespace tessaryn
