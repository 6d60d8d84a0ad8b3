// How the read-status list copes with a very large "NB.PM#": decoding and
// ordering a million records, and answering the scan's lookups afterwards.
// Run with `make bench`; not part of the tests.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "noticeboards/read_record.h"
#include "noticeboards/read_status.h"

namespace tessaryn {
namespace {

// Records as a big site's file holds them: many noticeboards, several
// records each, in no particular order.
std::vector<ReadRecordBytes> fileRecords(std::size_t count) {
  std::mt19937 random(42);
  std::uniform_int_distribution<std::uint32_t> board(0, static_cast<std::uint32_t>(count / 4));
  std::vector<ReadRecordBytes> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    ReadRecord record;
    record.nameKey = board(random) * 2654435761u;
    record.level = static_cast<std::uint8_t>(record.nameKey % 4);
    record.nameLength = static_cast<std::uint8_t>(5 + record.nameKey % 40);
    for (std::size_t slot = 0; slot < kReadSlots; ++slot)
      record.slots[slot] = static_cast<std::uint32_t>(i * kReadSlots + slot + 1);
    records.push_back(encodeReadRecord(record));
  }
  return records;
}

void BM_LoadRecords(benchmark::State& state) {
  const auto bytes = fileRecords(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<ReadRecord> records;
    records.reserve(bytes.size());
    for (const auto& b : bytes) records.push_back(decodeReadRecord(b));
    ReadStatusList list;
    list.assign(std::move(records));
    benchmark::DoNotOptimize(list.records().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadRecords)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_FindAfterLoad(benchmark::State& state) {
  const auto bytes = fileRecords(1'000'000);
  std::vector<ReadRecord> records;
  for (const auto& b : bytes) records.push_back(decodeReadRecord(b));
  std::vector<ReadRecord> probes(records.begin(), records.begin() + 1000);
  ReadStatusList list;
  list.assign(std::move(records));
  for (auto _ : state)
    for (const auto& probe : probes)
      benchmark::DoNotOptimize(list.find(probe.nameKey, probe.keyWord()));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FindAfterLoad);

}  // namespace
}  // namespace tessaryn

BENCHMARK_MAIN();
