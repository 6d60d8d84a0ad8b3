// The read-status file "NB.PM#": loaded, messages marked read, saved and
// loaded again. The records must survive as a set, and every message read
// or marked before the save must be read after it. The input holds the
// marks first (a count, then per mark a record to mark in or a new
// noticeboard, and an identifier), then the file.
// A file left by a save killed between its renames is found all the same,
// and a file another run saved between the load and the save keeps what it
// holds, with this run's marks added.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_run.h"
#include "noticeboards/read_status_file.h"

using namespace tessaryn;

namespace {

struct Mark {
  std::uint32_t nameKey;
  std::uint8_t depth, nameLength;
  std::uint32_t id;
};

std::vector<ReadRecordBytes> sortedRecords(const ReadStatusList& list) {
  std::vector<ReadRecordBytes> records;
  for (const ReadRecord& record : list.records()) records.push_back(encodeReadRecord(record));
  std::sort(records.begin(), records.end());
  return records;
}

bool isRead(ReadStatusList& list, const Mark& mark) {
  auto node = findReadRecord(list, {mark.nameKey, mark.depth, mark.nameLength});
  return checkRead(list, node, mark.id, {mark.nameKey, mark.depth, mark.nameLength}, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choices = input.byte();
  const std::size_t markCount = input.byte() % 64;
  std::vector<std::tuple<std::uint8_t, std::uint32_t, std::uint32_t>> planned;
  for (std::size_t i = 0; i < markCount; ++i)
    planned.emplace_back(input.byte(), input.dword(), input.dword());

  fuzz::FuzzRun fake(choices & 1);
  const std::string home = fuzz::kMailbox;
  // Bit 1 of the choices: the save before was killed between its renames,
  // so the file lies as the backup; bit 2: it left a partial nb.###.
  fake.files.addFile(home + (choices & 2 ? "\\nb.~pm" : "\\NB.PM#"), input.rest());
  if (choices & 4) fake.files.addFile(home + "\\nb.###", "partial");
  ReadStatusList list = loadReadStatus(fake.files, fake.trace, home);

  // A mark goes to the noticeboard of a loaded record, or to a new one.
  std::vector<Mark> marks;
  const std::vector<ReadRecord> loaded(list.records().begin(), list.records().end());
  for (auto [which, key, id] : planned) {
    Mark mark{key, static_cast<std::uint8_t>(which & 7), static_cast<std::uint8_t>(which >> 3), id};
    if ((which & 1) && !loaded.empty()) {
      const ReadRecord& record = loaded[key % loaded.size()];
      mark = Mark{record.nameKey, record.level, record.nameLength, id};
      if (id % 3 == 0) mark.id = record.slots[id % kReadSlots];  // one already there
    }
    if (mark.depth == 0) mark.depth = kRootDepth;  // the root, level 0 like depth 0
    marks.push_back(mark);
  }
  std::vector<Mark> read;
  for (const Mark& mark : marks) {
    auto node = findReadRecord(list, {mark.nameKey, mark.depth, mark.nameLength});
    checkRead(list, node, mark.id, {mark.nameKey, mark.depth, mark.nameLength}, true);
    // Identifier 0 ends the used slots and is never found.
    if (mark.id != 0 && !isRead(list, mark)) __builtin_trap();
  }
  for (const Mark& mark : marks)
    if (isRead(list, mark)) read.push_back(mark);

  // Bit 3: another run saved meanwhile, a file of the first half of these
  // records: the save keeps all it holds and adds this run's marks.
  const bool replaced = (choices & 8) != 0;
  std::vector<Mark> kept;
  if (replaced) {
    std::string other;
    for (std::size_t i = 0; i < loaded.size() / 2; ++i) {
      const ReadRecordBytes bytes = encodeReadRecord(loaded[i]);
      other.append(bytes.begin(), bytes.end());
      if (loaded[i].level == 0xFF) continue;
      for (std::uint32_t id : loaded[i].slots)
        if (id != 0)
          kept.push_back(Mark{loaded[i].nameKey, loaded[i].level, loaded[i].nameLength, id});
    }
    fake.files.addFile(home + "\\NB.PM#", other);
    read.clear();
    // A mark's level is a depth of the same level, except level 255.
    for (const ReadStatusList::Mark& mark : list.marks())
      if ((mark.keyWord & 0xFF) != 0xFF)
        read.push_back(Mark{mark.nameKey, static_cast<std::uint8_t>(mark.keyWord & 0xFF),
                            static_cast<std::uint8_t>(mark.keyWord >> 8), mark.id});
  }
  if (writeReadStatus(fake.files, fake.trace, home, list) != SaveResult::Saved) __builtin_trap();
  if (!fake.files.exists(home + "\\nb.~pm")) __builtin_trap();  // the old file, kept
  ReadStatusList reloaded = loadReadStatus(fake.files, fake.trace, home);
  if (sortedRecords(reloaded) != sortedRecords(list)) __builtin_trap();
  for (const Mark& mark : read)
    if (mark.id != 0 && !isRead(reloaded, mark)) __builtin_trap();
  // What the other run saved is read still.
  if (replaced) {
    ReadStatusList other;
    other.assign(std::vector<ReadRecord>(
        loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(loaded.size() / 2)));
    for (const Mark& mark : kept)
      if (isRead(other, mark) && !isRead(reloaded, mark)) __builtin_trap();
  }
  return 0;
}
