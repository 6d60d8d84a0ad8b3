#include "noticeboards/read_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <list>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "noticeboards/read_status_file.h"
#include "noticeboards/testing/noticeboard_fixture.h"
#include "noticeboards/testing/read_records.h"
#include "platform/file_system_wrapper.h"

namespace tessaryn {
namespace {

const std::string kPath = "C:\\PMAIL\\JOHN\\nb.pm#";

using testing::firstSlots;
using testing::readStatusBytes;
constexpr auto record = &testing::readRecordOf;

// A full record of 30 identifiers starting at `first`.
ReadRecord fullRecord(std::uint32_t key, std::uint32_t first) {
  ReadRecord r = record(key, 0, 5, {});
  for (std::size_t i = 0; i < kReadSlots; ++i) r.slots[i] = first + static_cast<std::uint32_t>(i);
  return r;
}

class ReadStatusTest : public ::testing::Test {
 protected:
  void load(const std::string& bytes) {
    fixture.files.addFile(kPath, bytes);
    list = loadReadStatus(fixture.files, fixture.trace, fixture.homeMailbox);
  }
  testing::NoticeboardFixture fixture;
  ReadStatusList list;
};

TEST_F(ReadStatusTest, LoadSortsByKeysAndKeepsFileOrderOfEqualKeys) {
  load(readStatusBytes({
      record(0x00000200, 0, 3, {1}),
      record(0x80000000, 0, 3, {2}),  // negative as a signed key: first
      record(0x00000200, 1, 3, {3}),  // same name key, greater key word
      record(0x00000200, 0, 3, {4}),  // equal to the first: stays after it
      record(0x00000200, 0, 2, {5}),  // smaller length byte, so a smaller key word
  }));
  EXPECT_EQ(firstSlots(list), (std::vector<std::uint32_t>{2, 5, 1, 4, 3}));
}

TEST_F(ReadStatusTest, TrailingPartialRecordIsIgnored) {
  std::string bytes = readStatusBytes({record(7, 0, 1, {10}), record(8, 0, 1, {20})});
  bytes += std::string(44, '\xFF');  // 300 bytes in all
  load(bytes);
  EXPECT_EQ(firstSlots(list), (std::vector<std::uint32_t>{10, 20}));
  auto trace = fixture.takeLinesStartingWith("#");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front(), "# " + kPath + " size=2*128");
  EXPECT_EQ(trace.back(), "# NB.PM# precteno ");
}

TEST_F(ReadStatusTest, MissingFileGivesAnEmptyList) {
  list = loadReadStatus(fixture.files, fixture.trace, fixture.homeMailbox);
  EXPECT_TRUE(list.records().empty());
  EXPECT_EQ(fixture.takeLinesStartingWith("# C:").front(), "# " + kPath + " size=0*128");
}

TEST_F(ReadStatusTest, TraceShowsEachRecordUpToItsFirstFreeSlot) {
  load(readStatusBytes({record(0x6E2E5F36, 1, 10, {0x1A, 0xB})}));
  EXPECT_EQ(fixture.takeLinesStartingWith("##"),
            (std::vector<std::string>{"## 6E2E5F36 1 10", "###  0000001A", "###  0000000B",
                                      "###  00000000"}));
}

TEST_F(ReadStatusTest, LargeFileLoadsInSortedOrder) {
  // Descending keys would make an insertion search quadratic.
  std::vector<ReadRecord> records;
  for (std::uint32_t i = 0; i < 200000; ++i) records.push_back(record(200000 - i, 0, 1, {i + 1}));
  load(readStatusBytes(records));
  ASSERT_EQ(list.records().size(), records.size());
  EXPECT_EQ(list.records().front().nameKey, 1u);
  EXPECT_EQ(list.records().back().nameKey, 200000u);
}

// A file reports a size other than the one it has (it grows while it is
// read, or the host cannot tell): every whole record is loaded all the same.
TEST_F(ReadStatusTest, AFileLoadsWholeWhateverSizeItReported) {
  class ReportedSize final : public platform::FileSystemWrapper {
   public:
    ReportedSize(platform::FileSystem& files, std::int64_t size)
        : FileSystemWrapper(files), size_(size) {}
    dos::DosError seek(platform::FileHandle handle, std::int64_t offset,
                       platform::SeekOrigin origin, std::int64_t& position) override {
      const dos::DosError error = FileSystemWrapper::seek(handle, offset, origin, position);
      if (origin == platform::SeekOrigin::End) position = size_;
      return error;
    }

   private:
    std::int64_t size_;
  };
  std::vector<ReadRecord> records;
  for (std::uint32_t i = 1; i <= 1500; ++i) records.push_back(record(i, 0, 1, {i}));
  fixture.files.addFile(kPath, readStatusBytes(records) + std::string(100, '\x01'));
  for (std::int64_t reported : {std::int64_t{0}, std::int64_t{128}, std::int64_t{64000},
                                std::int64_t{1500 * 128 + 100}, std::int64_t{1 << 20}}) {
    SCOPED_TRACE(reported);
    ReportedSize files(fixture.files, reported);
    ReadStatusList loaded;
    loadReadStatusFile(files, fixture.trace, kPath, loaded);
    EXPECT_FALSE(loaded.fileUnread());
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 1; i <= 1500; ++i) expected.push_back(i);
    EXPECT_EQ(firstSlots(loaded), expected);
  }
}

// checkRead over a noticeboard with key K (level 0, length 5) whose first
// record is full: identifiers 1 to 30, then 31 in a second record. The
// record of another noticeboard follows the chain.
class CheckReadTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kKey = 0x100;
  static constexpr std::uint8_t kDepth = 0;
  static constexpr std::uint8_t kLength = 5;

  void SetUp() override {
    list.assign({fullRecord(kKey, 1), record(kKey, 0, kLength, {31}), record(0x200, 0, 1, {99})});
    node = findReadRecord(list, {kKey, kDepth, kLength});
    ASSERT_TRUE(node);
  }
  bool check(std::uint32_t id, bool markRead) {
    return checkRead(list, node, id, {kKey, kDepth, kLength}, markRead);
  }
  ReadStatusList list;
  std::optional<ReadStatusList::Node> node;
};

TEST_F(CheckReadTest, FindsIdentifiersAlongTheChain) {
  EXPECT_TRUE(check(1, false));
  EXPECT_TRUE(check(30, false));
  EXPECT_TRUE(check(31, false));   // in the second record
  EXPECT_FALSE(check(99, false));  // another noticeboard's
  EXPECT_FALSE(check(32, false));
  EXPECT_FALSE(check(32, false));  // without -y nothing is recorded
  EXPECT_EQ(list.records().size(), 3u);
}

TEST_F(CheckReadTest, MarkReadFillsTheFirstFreeSlotOfTheChain) {
  EXPECT_FALSE(check(32, true));
  EXPECT_TRUE(check(32, false));
  EXPECT_EQ(std::next(list.records().begin())->slots[1], 32u);
  EXPECT_EQ(list.records().size(), 3u);
}

TEST_F(CheckReadTest, MarkReadAddsARecordAfterAFullChain) {
  for (std::uint32_t id = 32; id <= 60; ++id) check(id, true);  // second record now full
  EXPECT_FALSE(check(61, true));
  EXPECT_TRUE(check(61, false));
  ASSERT_EQ(list.records().size(), 4u);
  EXPECT_EQ(firstSlots(list), (std::vector<std::uint32_t>{1, 31, 61, 99}));
  const ReadRecord& added = *std::next(list.records().begin(), 2);
  EXPECT_EQ(added.nameKey, kKey);
  EXPECT_EQ(added.keyWord(), keyWordOf(kDepth, kLength));
}

TEST_F(CheckReadTest, IdentifierZeroIsNeverRead) {
  EXPECT_FALSE(check(0, true));
  EXPECT_FALSE(check(0, false));
  EXPECT_EQ(list.records().size(), 3u);
}

TEST(CheckReadNewNoticeboard, FirstRecordGoesToTheHeadAndServesLaterMessages) {
  ReadStatusList list;
  list.assign({record(0x100, 0, 1, {7})});
  const std::uint32_t key = 0x7FFF0000;  // would sort last
  auto node = findReadRecord(list, {key, kRootDepth, 0});
  EXPECT_FALSE(node);
  EXPECT_FALSE(checkRead(list, node, 0x1A, {key, kRootDepth, 0}, true));
  ASSERT_TRUE(node);
  EXPECT_FALSE(checkRead(list, node, 0x1B, {key, kRootDepth, 0}, true));
  ASSERT_EQ(list.records().size(), 2u);
  const ReadRecord& head = list.records().front();
  EXPECT_EQ(head.nameKey, key);
  EXPECT_EQ(head.level, 0);  // the root's level
  EXPECT_EQ(head.slots[0], 0x1Au);
  EXPECT_EQ(head.slots[1], 0x1Bu);
  EXPECT_EQ(findReadRecord(list, {key, kRootDepth, 0}), node);
}

// A file in order apart from new noticeboards at its head (as a save with
// new noticeboards writes it), and one out of order at large, load in the
// order a stable sort of the whole file gives.
TEST(ReadStatusOrder, HeadRecordsMergeIntoTheOrderedRestAsASortWould) {
  std::mt19937 random(11);
  for (std::size_t headCount :
       {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{300}, std::size_t{70000}}) {
    std::vector<ReadRecord> rest;
    for (std::uint32_t i = 0; i < 2000; ++i)
      rest.push_back(record(random() % 500 * 0x01000193u, static_cast<std::uint8_t>(random() % 3),
                            4, {i + 1}));
    std::stable_sort(rest.begin(), rest.end(), [](const ReadRecord& a, const ReadRecord& b) {
      auto ka = static_cast<std::int32_t>(a.nameKey), kb = static_cast<std::int32_t>(b.nameKey);
      return ka != kb ? ka < kb : a.keyWord() < b.keyWord();
    });
    std::vector<ReadRecord> file;
    for (std::size_t i = 0; i < headCount; ++i)
      file.push_back(record(random() % 600 * 0x01000193u, static_cast<std::uint8_t>(random() % 3),
                            4, {static_cast<std::uint32_t>(100000 + i)}));
    file.insert(file.end(), rest.begin(), rest.end());

    std::vector<ReadRecord> expected = file;
    std::stable_sort(
        expected.begin(), expected.end(), [](const ReadRecord& a, const ReadRecord& b) {
          auto ka = static_cast<std::int32_t>(a.nameKey), kb = static_cast<std::int32_t>(b.nameKey);
          return ka != kb ? ka < kb : a.keyWord() < b.keyWord();
        });
    ReadStatusList list;
    list.assign(file);
    std::vector<std::uint32_t> actualIds, expectedIds;
    for (const ReadRecord& r : list.records()) actualIds.push_back(r.slots[0]);
    for (const ReadRecord& r : expected) expectedIds.push_back(r.slots[0]);
    EXPECT_EQ(actualIds, expectedIds) << headCount << " records at the head";
  }
}

// The list as a plain walk of linked records would keep it: the reference
// for the indexed chains of the real list.
class WalkedList {
 public:
  explicit WalkedList(std::vector<ReadRecord> sortedRecords)
      : records_(sortedRecords.begin(), sortedRecords.end()) {}

  bool check(std::uint32_t key, std::uint16_t keyWord, std::uint32_t id, bool markRead) {
    auto first = std::find_if(records_.begin(), records_.end(), [&](const ReadRecord& r) {
      return r.nameKey == key && r.keyWord() == keyWord;
    });
    auto last = records_.end();
    for (auto current = first;
         current != records_.end() && current->nameKey == key && current->keyWord() == keyWord;
         ++current) {
      for (std::uint32_t& slot : current->slots) {
        if (slot == 0) {
          if (markRead) slot = id;
          return false;
        }
        if (slot == id) return true;
      }
      last = current;
    }
    if (markRead) {
      ReadRecord added = record(key, static_cast<std::uint8_t>(keyWord & 0xFF),
                                static_cast<std::uint8_t>(keyWord >> 8), {id});
      if (last != records_.end())
        records_.insert(std::next(last), added);
      else
        records_.push_front(added);
    }
    return false;
  }
  std::vector<ReadRecord> records() const { return {records_.begin(), records_.end()}; }

 private:
  std::list<ReadRecord> records_;
};

// Chains long and short, with free slots between used ones, marked and
// checked at random: every answer and the records in the end are the walk's.
// In every other round the scan tells the chains which identifiers to expect
// (some of those it then looks up, and others too, and more expected later);
// and the run's marks, recorded again into the records as they were loaded,
// give the same records.
TEST(CheckReadIndexedChains, AnswerAndRecordAsTheWalkDoes) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::vector<ReadRecord> records;
    const std::uint32_t keys = 1 + random() % 4;
    for (std::uint32_t key = 1; key <= keys; ++key) {
      const int chainLength = static_cast<int>(random() % 9);
      for (int i = 0; i < chainLength; ++i) {
        ReadRecord r = record(key * 0x100, 0, 3, {});
        for (std::uint32_t& slot : r.slots)
          slot = random() % 6 == 0 ? 0 : 1 + random() % 400;  // some free slots on the way
        if (random() % 3 == 0) std::fill(r.slots.begin() + random() % kReadSlots, r.slots.end(), 0);
        records.push_back(r);
      }
    }
    ReadStatusList list;
    list.assign(records);
    WalkedList walked({list.records().begin(), list.records().end()});
    auto expectSome = [&] {
      for (std::uint32_t key = 1; key <= keys; ++key) {
        std::optional<ReadStatusList::Node> node = findReadRecord(list, {key * 0x100, 0, 3});
        if (!node || !list.wantsExpectedIds(*node)) continue;
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < 60; ++i) ids.push_back(random() % 40 == 0 ? 0 : 1 + random() % 500);
        list.expect(*node, ids);
      }
    };
    const bool expecting = round % 2 == 1;
    if (expecting) expectSome();
    for (int step = 0; step < 600; ++step) {
      if (expecting && step % 200 == 199) expectSome();
      const std::uint32_t key = (1 + random() % (keys + 1)) * 0x100;  // one beyond: a new board
      const std::uint32_t id = random() % 50 == 0 ? 0 : 1 + random() % 500;
      const bool markRead = random() % 2 == 0;
      std::optional<ReadStatusList::Node> node = findReadRecord(list, {key, 0, 3});
      ASSERT_EQ(checkRead(list, node, id, {key, 0, 3}, markRead),
                walked.check(key, keyWordOf(0, 3), id, markRead))
          << "round " << round << " step " << step;
    }
    std::vector<ReadRecord> expected = walked.records();
    std::vector<ReadRecord> actual(list.records().begin(), list.records().end());
    ASSERT_EQ(actual.size(), expected.size()) << "round " << round;
    ASSERT_EQ(list.records().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(actual[i].nameKey, expected[i].nameKey) << "round " << round << " record " << i;
      EXPECT_EQ(actual[i].slots, expected[i].slots) << "round " << round << " record " << i;
    }
    if (!expected.empty()) {
      EXPECT_EQ(list.records().back().slots, expected.back().slots);
    }
    // The runs a save writes hold the same records in the same order.
    std::vector<ReadRecord> inRuns;
    for (std::span<const ReadRecord> run : list.runs())
      inRuns.insert(inRuns.end(), run.begin(), run.end());
    ASSERT_EQ(inRuns.size(), expected.size()) << "round " << round;
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(encodeReadRecord(inRuns[i]), encodeReadRecord(actual[i]))
          << "round " << round << " record " << i;
    ReadStatusList again;
    again.assign(records);
    again.recordMarks(list.marks());
    std::vector<ReadRecord> replayed(again.records().begin(), again.records().end());
    ASSERT_EQ(replayed.size(), expected.size()) << "round " << round;
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(replayed[i].slots, expected[i].slots) << "round " << round << " record " << i;
  }
}

}  // namespace
}  // namespace tessaryn
