#include "platform/linux/threaded_read_ahead.h"

#include "platform/linux/linux_file_system.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

constexpr std::size_t kBytes = 100;

bool neverEnds(std::string_view, std::size_t&) { return false; }
// The first kBytes of a file, and no more.
constexpr ReadAheadExtent kFirstBytes{kBytes, kBytes, &neverEnds};

// Up to an empty line ("\n\n"), or 1000 bytes.
bool endsAtAnEmptyLine(std::string_view bytes, std::size_t& scanned) {
  const std::size_t end = bytes.find("\n\n", scanned > 0 ? scanned - 1 : 0);
  if (end != std::string_view::npos) return true;
  scanned = bytes.size();
  return false;
}
constexpr ReadAheadExtent kToAnEmptyLine{kBytes, 1000, &endsAtAnEmptyLine};

// One drive, R:, on the directory the test gives.
class OneDrive final : public DriveMappings {
 public:
  explicit OneDrive(std::string directory) : directory_(std::move(directory)) {}
  std::optional<Mount> drive(char letter) const override {
    if (letter != 'R') return std::nullopt;
    return Mount{directory_, "R:"};
  }
  std::optional<Mount> volume(std::string_view, std::string_view) const override {
    return std::nullopt;
  }

 private:
  std::string directory_;
};

std::string nameOf(std::size_t i) {
  char name[16];
  std::snprintf(name, sizeof name, "%08zX.CNM", i);
  return name;
}

// File i holds i % 250 bytes: shorter than, as long as and longer than the
// bytes read ahead.
std::string contentsOf(std::size_t i) {
  std::string text;
  for (std::size_t k = 0; k < i % 250; ++k) text += static_cast<char>('a' + (i + k) % 26);
  return text;
}

// The entry a listing gives of the file `name`.
DirEntry entryOf(const std::string& name) {
  DirEntry entry;
  entry.name = name;
  entry.hostName = name;
  return entry;
}

class ThreadedReadAheadTest : public ::testing::Test {
 protected:
  // `count` files in BOX (more than a window of them), and their names.
  std::vector<std::string> mailbox(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
      tmp.write("box/" + nameOf(i), contentsOf(i));
      names.push_back(nameOf(i));
    }
    return names;
  }
  // Starts reading the files `names` of BOX ahead, held for reading.
  void startReading(ThreadedReadAhead& readAhead, const std::vector<std::string>& names) {
    std::unique_ptr<HeldDirectory> box;
    ASSERT_EQ(files.holdDirectory("R:\\BOX", HoldFor::Reading, box), dos::kSuccess);
    std::vector<DirEntry> entries;
    for (const std::string& name : names) entries.push_back(entryOf(name));
    readAhead.readAhead(*box, entries);
  }
  std::string taken(ThreadedReadAhead& readAhead, const std::string& name) {
    std::span<const std::uint8_t> bytes;
    if (!readAhead.take(entryOf(name), bytes)) return "(not read ahead)";
    return std::string(bytes.begin(), bytes.end());
  }

  testing::TempDir tmp;
  OneDrive drive{tmp.path()};
  LinuxFileSystem files{{&drive}, tmp / "no-mounts"};
  ThreadedReadAhead::Place place = [this](const HeldDirectory& directory, const DirEntry& entry,
                                          std::shared_ptr<HostDirectory>& host, std::string& name) {
    return files.placeListed(directory, entry, host, name) == dos::kSuccess;
  };
};

// A file the workers have not come to yet is the caller's to read: a taker
// that waits a little between files gets most of them read ahead.
TEST_F(ThreadedReadAheadTest, HandsOutEachFilesFirstBytesInOrder) {
  const std::vector<std::string> paths = mailbox(3 * ThreadedReadAhead::kWindow);
  for (std::size_t threads : {1, 4}) {
    ThreadedReadAhead readAhead(place, kFirstBytes, threads);
    ASSERT_EQ(readAhead.threads(), threads);
    startReading(readAhead, paths);
    std::size_t readAheadFiles = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const std::string bytes = taken(readAhead, paths[i]);
      if (bytes == "(not read ahead)") continue;
      ++readAheadFiles;
      EXPECT_EQ(bytes, contentsOf(i).substr(0, kBytes)) << i << " " << threads;
    }
    EXPECT_GT(readAheadFiles, 0u) << threads;
  }
}

// A host directory whose files take a file server's round trips to open.
class SlowDirectory final : public HostDirectory {
 public:
  explicit SlowDirectory(std::shared_ptr<HostDirectory> host) : host_(std::move(host)) {}
  dos::DosError openFile(const std::string& name, const HostOpen& how,
                         std::unique_ptr<HostFile>& file) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return host_->openFile(name, how, file);
  }
  dos::DosError names(std::vector<std::string>& names) override { return host_->names(names); }
  dos::DosError examine(const std::string& name, HostEntry& entry, HostDetail detail) override {
    return host_->examine(name, entry, detail);
  }
  dos::DosError openDirectory(const std::string& name,
                              std::unique_ptr<HostDirectory>& directory) override {
    return host_->openDirectory(name, directory);
  }
  dos::DosError remove(const std::string& name, const FileIdentity* expected) override {
    return host_->remove(name, expected);
  }
  dos::DosError rename(const std::string& from, HostDirectory& to,
                       const std::string& toName) override {
    return host_->rename(from, to, toName);
  }
  dos::DosError makeDirectory(const std::string& name) override {
    return host_->makeDirectory(name);
  }
  dos::DosError removeDirectory(const std::string& name) override {
    return host_->removeDirectory(name);
  }
  dos::DosError identity(FileIdentity& identity) override { return host_->identity(identity); }
  dos::DosError finalPath(std::string& path) override { return host_->finalPath(path); }

 private:
  std::shared_ptr<HostDirectory> host_;
};

// Files whose every read waits for the host: the taker waits for them
// (or reads them itself as slowly) again and again, and threads are added,
// never more than the most allowed; what is handed out is each file's start
// as ever.
TEST_F(ThreadedReadAheadTest, ThreadsAreAddedWhileTheHostKeepsTheTakerWaiting) {
  const std::vector<std::string> names = mailbox(2 * ThreadedReadAhead::kWindow);
  ThreadedReadAhead::Place slow = [this](const HeldDirectory& directory, const DirEntry& entry,
                                         std::shared_ptr<HostDirectory>& host, std::string& name) {
    if (!place(directory, entry, host, name)) return false;
    host = std::make_shared<SlowDirectory>(host);
    return true;
  };
  ThreadedReadAhead readAhead(slow, kFirstBytes, 1, nullptr, 4);
  ASSERT_EQ(readAhead.threads(), 1u);
  startReading(readAhead, names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string bytes = taken(readAhead, names[i]);
    if (bytes != "(not read ahead)")
      EXPECT_EQ(bytes, contentsOf(i).substr(0, kBytes)) << i;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(3));  // read by the taker, as slowly
  }
  EXPECT_GT(readAhead.threads(), 1u);
  EXPECT_LE(readAhead.threads(), 4u);
}

TEST_F(ThreadedReadAheadTest, WhatWasNotReadAheadIsLeftToTheCaller) {
  std::vector<std::string> paths = mailbox(10);
  paths.insert(paths.begin() + 5, "MISSING.CNM");
  tmp.makeDir("box/FOLDER.CNM");
  paths.push_back("FOLDER.CNM");  // a directory fails at the read
  ThreadedReadAhead readAhead(place, kFirstBytes);
  startReading(readAhead, paths);
  // Taken once the workers are surely done with the lot.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(taken(readAhead, paths[0]), contentsOf(0));
  // Skipped files are dropped; a file not in the batch, or wanted a second
  // time, was not read ahead.
  EXPECT_EQ(taken(readAhead, paths[3]), contentsOf(3));
  EXPECT_EQ(taken(readAhead, paths[1]), "(not read ahead)");
  EXPECT_EQ(taken(readAhead, "OTHER.CNM"), "(not read ahead)");
  EXPECT_EQ(taken(readAhead, paths[5]), "(not read ahead)");
  EXPECT_EQ(taken(readAhead, paths[6]), contentsOf(5));
  EXPECT_EQ(taken(readAhead, paths.back()), "(not read ahead)");
}

TEST_F(ThreadedReadAheadTest, ANewBatchOrTheEndStopsTheOldOneCleanly) {
  const std::vector<std::string> paths = mailbox(2 * ThreadedReadAhead::kWindow);
  ThreadedReadAhead readAhead(place, kFirstBytes);
  for (std::size_t round = 0; round < 20; ++round) {
    startReading(readAhead, paths);
    const std::string bytes = taken(readAhead, paths[round]);
    if (bytes != "(not read ahead)") {
      EXPECT_EQ(bytes, contentsOf(round).substr(0, kBytes));
    }
  }
  startReading(readAhead, {paths.rbegin(), paths.rend()});
  const std::string bytes = taken(readAhead, paths.back());
  if (bytes != "(not read ahead)") {
    EXPECT_EQ(bytes, contentsOf(paths.size() - 1).substr(0, kBytes));
  }
  // Destroyed with most of the batch still out: the workers end.
}

// The workers open the files in the directory that listed them, held
// while the batch lasts (the held directory itself may go at once): what
// comes to its path since is not read.
TEST_F(ThreadedReadAheadTest, ReadsInTheDirectoryThatListedTheFilesWhateverComesToItsPath) {
  const std::vector<std::string> names = mailbox(20);
  ThreadedReadAhead readAhead(place, kFirstBytes, 1);
  startReading(readAhead, names);
  ASSERT_EQ(std::rename((tmp / "box").c_str(), (tmp / "was").c_str()), 0);
  for (const std::string& name : names) tmp.write("box/" + name, "another");
  // Taken once the worker is surely done with the lot.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(taken(readAhead, names[i]), contentsOf(i).substr(0, kBytes)) << i;
}

// Stopped (an open of the caller's ran short while the workers read), the
// read-ahead leaves every file to the caller, this batch's and the next.
TEST_F(ThreadedReadAheadTest, StoppedItLeavesEveryFileToTheCaller) {
  const std::vector<std::string> paths = mailbox(2 * ThreadedReadAhead::kWindow);
  std::set<ThreadedReadAhead*> active;
  {
    ThreadedReadAhead readAhead(place, kFirstBytes, ThreadedReadAhead::kDefaultThreads, &active);
    EXPECT_EQ(active, std::set<ThreadedReadAhead*>{&readAhead});
    startReading(readAhead, paths);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    readAhead.stop();
    for (const std::string& path : paths) EXPECT_EQ(taken(readAhead, path), "(not read ahead)");
    startReading(readAhead, paths);
    EXPECT_EQ(taken(readAhead, paths[0]), "(not read ahead)");
  }
  EXPECT_TRUE(active.empty());
}

// A file whose start goes on past the first read is read on, through the
// same open, as far as the extent wants it: to its end marker, to the end of
// the file, or to the limit.
TEST_F(ThreadedReadAheadTest, ReadsOnAsFarAsTheExtentWants) {
  const struct {
    std::string contents;
    std::size_t taken;
  } cases[] = {
      {std::string(50, 'a') + "\n\n" + std::string(500, 'b'), kBytes},
      {std::string(150, 'a') + "\n\n" + std::string(500, 'b'), 200},
      {std::string(450, 'a') + "\n\n" + std::string(500, 'b'), 800},
      {std::string(250, 'a'), 250},
      {std::string(100, 'a'), 100},
      {std::string(5000, 'a'), 1000},
  };
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    tmp.write("box/" + nameOf(i), cases[i].contents);
    paths.push_back(nameOf(i));
  }
  ThreadedReadAhead readAhead(place, kToAnEmptyLine);
  startReading(readAhead, paths);
  // Taken once the workers are surely done with the lot.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(taken(readAhead, paths[i]), cases[i].contents.substr(0, cases[i].taken)) << i;
}

}  // namespace
}  // namespace tessaryn::platform
