/*
 * Each override passes its own name to note(), which logs it and supplies the answer; arguments
 * are not looked at, apart from the purpose given to holdDirectory. The table's entries take any
 * FileSystem by reference, so the same list runs over the recorder itself or over a wrapper around
 * it. An entry's bool covers only the answer that came back. Which method was reached is seen by
 * comparing calls() with the entry's method string, so a full check needs both, with clear()
 * between cases.
 */
#pragma once
// A file system that records the name of each call it gets and answers it
// with a result no default of FileSystem gives, and a table with one call of
// every FileSystem method: a wrapper checked over it with every case shows
// whether each call reaches its target, and comes back with the target's
// answer. A method added to FileSystem gets a case here.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tessaryn::testing {

// What the recording target answers: distinct from every default.
inline constexpr dos::DosError kRecordedAnswer = dos::kGeneralFailure;

class RecordingFileSystem final : public platform::FileSystem {
 public:
  // The methods called, in order.
  const std::vector<std::string>& calls() const { return calls_; }
  // Names pile up across calls, so without this a later case would also see the names of earlier
  // ones.
  void clear() { calls_.clear(); }

  // The handle is left as the caller set it: this open never succeeds, so there is none to give.
  dos::DosError open(std::string_view, platform::FileAccess, platform::FileSharing,
                     platform::FileHandle&) override {
    return note("open");
  }
  dos::DosError create(std::string_view, platform::FileSharing, platform::FileHandle&,
                       std::string_view) override {
    return note("create");
  }
  dos::DosError openToRead(std::string_view, platform::FileHandle&) override {
    return note("openToRead");
  }
  // The return type has no room for an error, so a non-null object stands for the recorded answer;
  // the table tests only for that.
  std::unique_ptr<platform::ReadAhead> startReadAhead(const platform::ReadAheadExtent&) override {
    static_cast<void>(note("startReadAhead"));
    return std::make_unique<NoReadAhead>();
  }
  dos::DosError read(platform::FileHandle, std::span<std::uint8_t>, std::size_t&) override {
    return note("read");
  }
  dos::DosError write(platform::FileHandle, std::span<const std::uint8_t>, std::size_t&) override {
    return note("write");
  }
  dos::DosError seek(platform::FileHandle, std::int64_t, platform::SeekOrigin,
                     std::int64_t&) override {
    return note("seek");
  }
  dos::DosError commit(platform::FileHandle) override { return note("commit"); }
  dos::DosError close(platform::FileHandle) override { return note("close"); }
  dos::DosError erase(std::string_view) override { return note("erase"); }
  dos::DosError rename(std::string_view, std::string_view) override { return note("rename"); }
  // The answer comes back in two parts: a null search, and the code in `error`. The table's entry
  // checks both.
  std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view, std::uint8_t,
                                                       dos::DosError& error) override {
    error = note("findFirst");
    return nullptr;
  }
  dos::DosError trueName(std::string_view, std::string&) override { return note("trueName"); }
  std::optional<std::string> hostPath(std::string_view) override {
    static_cast<void>(note("hostPath"));
    return "recorded";
  }
  bool readOnlyOnPurpose(std::string_view) override {
    static_cast<void>(note("readOnlyOnPurpose"));
    return false;
  }
  dos::DosError identify(std::string_view, platform::FileIdentity&) override {
    return note("identify");
  }
  // Answers as recorded only when held for judging: a wrapper passes on
  // what the directory is held for.
  dos::DosError holdDirectory(std::string_view, platform::HoldFor purpose,
                              std::unique_ptr<platform::HeldDirectory>&) override {
    // Noted before the purpose is looked at, so the call is logged whatever the directory is held
    // for. `held` is left untouched even when the answer is kSuccess.
    const dos::DosError answer = note("holdDirectory");
    return purpose == platform::HoldFor::Judging ? answer : dos::kSuccess;
  }
  dos::DosError fileVersion(std::string_view, platform::FileVersion&) override {
    return note("fileVersion");
  }
  dos::DosError lockDirectory(std::string_view, std::chrono::milliseconds,
                              std::unique_ptr<platform::DirectoryLock>&) override {
    return note("lockDirectory");
  }

 private:
  // Does nothing with what it is given; take() returns false and leaves the span as it was, so a
  // caller gets no bytes from it.
  struct NoReadAhead final : platform::ReadAhead {
    void readAhead(platform::HeldDirectory&, std::span<const platform::DirEntry>) override {}
    bool take(const platform::DirEntry&, std::span<const std::uint8_t>&) override { return false; }
  };
  // The one place that logs, so the order of calls_ is the order in which the overrides ran.
  // Methods that cannot return a DosError discard the result and keep just the logging.
  dos::DosError note(std::string name) {
    calls_.push_back(std::move(name));
    return kRecordedAnswer;
  }
  std::vector<std::string> calls_;
};

// One call of a FileSystem method; true when it came back with the
// recording target's answer.
struct FileSystemCall {
  // Must be spelled exactly as the string the override passes to note(); nothing but the spelling
  // ties the two together.
  std::string method;
  std::function<bool(platform::FileSystem&)> call;
};

// Builds a new vector at each call. The paths, handles and sizes are placeholders that only have
// to compile and be passed on: handle 1 was never opened, and the recorder does not ask.
inline std::vector<FileSystemCall> everyFileSystemCall() {
  using platform::FileSystem;
  return {
      {"open",
       [](FileSystem& files) {
         platform::FileHandle handle = 0;
         return files.open("C:\\F", platform::FileAccess::Read, platform::FileSharing::DenyNone,
                           handle) == kRecordedAnswer;
       }},
      {"create",
       [](FileSystem& files) {
         platform::FileHandle handle = 0;
         return files.create("C:\\F", platform::FileSharing::DenyAll, handle, "C:\\G") ==
                kRecordedAnswer;
       }},
      {"openToRead",
       [](FileSystem& files) {
         platform::FileHandle handle = 0;
         return files.openToRead("C:\\F", handle) == kRecordedAnswer;
       }},
      {"startReadAhead", [](FileSystem& files) { return files.startReadAhead({}) != nullptr; }},
      {"read",
       [](FileSystem& files) {
         std::uint8_t byte = 0;
         std::size_t count = 0;
         return files.read(1, std::span(&byte, 1), count) == kRecordedAnswer;
       }},
      {"write",
       [](FileSystem& files) {
         // Const, so that the span made from it is one of const bytes, as write() takes.
         const std::uint8_t byte = 0;
         std::size_t count = 0;
         return files.write(1, std::span(&byte, 1), count) == kRecordedAnswer;
       }},
      {"seek",
       [](FileSystem& files) {
         std::int64_t position = 0;
         return files.seek(1, 0, platform::SeekOrigin::Start, position) == kRecordedAnswer;
       }},
      {"commit", [](FileSystem& files) { return files.commit(1) == kRecordedAnswer; }},
      {"close", [](FileSystem& files) { return files.close(1) == kRecordedAnswer; }},
      {"erase", [](FileSystem& files) { return files.erase("C:\\F") == kRecordedAnswer; }},
      {"rename",
       [](FileSystem& files) { return files.rename("C:\\F", "C:\\G") == kRecordedAnswer; }},
      {"findFirst",
       [](FileSystem& files) {
         // Set to kSuccess first, so the comparison below holds only if the call really wrote the
         // recorded code here; a wrapper that returned null but forgot `error` gives false.
         dos::DosError error = dos::kSuccess;
         return !files.findFirst("C:\\*.*", platform::attribute::kAll, error) &&
                error == kRecordedAnswer;
       }},
      {"trueName",
       [](FileSystem& files) {
         std::string canonical;
         return files.trueName("C:\\F", canonical) == kRecordedAnswer;
       }},
      {"hostPath", [](FileSystem& files) { return files.hostPath("C:\\F") == "recorded"; }},
      {"readOnlyOnPurpose", [](FileSystem& files) { return !files.readOnlyOnPurpose("C:\\F"); }},
      {"identify",
       [](FileSystem& files) {
         platform::FileIdentity identity;
         return files.identify("C:\\F", identity) == kRecordedAnswer;
       }},
      {"holdDirectory",
       [](FileSystem& files) {
         std::unique_ptr<platform::HeldDirectory> held;
         // Judging is needed here: for any other purpose the recorder answers kSuccess, and the
         // comparison would fail even through a wrapper that forwards correctly.
         return files.holdDirectory("C:\\D", platform::HoldFor::Judging, held) == kRecordedAnswer;
       }},
      {"fileVersion",
       [](FileSystem& files) {
         platform::FileVersion version;
         return files.fileVersion("C:\\F", version) == kRecordedAnswer;
       }},
      {"lockDirectory",
       [](FileSystem& files) {
         std::unique_ptr<platform::DirectoryLock> lock;
         // The wait of zero is just a value to pass on; the recorder returns at once whatever it
         // is.
         return files.lockDirectory("C:\\D", std::chrono::milliseconds(0), lock) == kRecordedAnswer;
       }},
  };
}

}  // namespace tessaryn::testing
