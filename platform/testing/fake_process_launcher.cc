/*
 * Plays a child program without starting one: createAnswerBuffer makes a zero-filled buffer, and
 * run records the start and copies the prepared answer into it. The buffer given to run must come
 * from createAnswerBuffer, because run casts it back to that type unchecked.
 */
#include "platform/testing/fake_process_launcher.h"

#include <algorithm>

namespace tessaryn::testing {

namespace {

class FakeAnswerBuffer final : public platform::AnswerBuffer {
 public:
  FakeAnswerBuffer(std::int32_t address, std::size_t size) : bytes(size, '\0'), address_(address) {}
  std::int32_t address() const override { return address_; }
  std::string contents() const override { return bytes; }

  // What the played child writes into.
  mutable std::string bytes;

 private:
  std::int32_t address_;
};

}  // namespace

std::unique_ptr<platform::AnswerBuffer> FakeProcessLauncher::createAnswerBuffer(
    std::size_t size, dos::DosError& error) {
  error = bufferError;
  if (error != dos::kSuccess) return nullptr;
  return std::make_unique<FakeAnswerBuffer>(bufferAddress, size);
}

dos::DosError FakeProcessLauncher::run(std::string_view program, std::string_view commandTail,
                                       const platform::AnswerBuffer& answer) {
  // Recorded before startError is looked at, so a failed start is listed too.
  starts.push_back({std::string(program), std::string(commandTail)});
  if (events) events->push_back("run");
  if (startError != dos::kSuccess) return startError;
  std::string& bytes = static_cast<const FakeAnswerBuffer&>(answer).bytes;
  // A 10-byte answer leaves its first 4 bytes in a 4-byte buffer.
  std::size_t count = std::min(answerBytes.size(), bytes.size());
  bytes.replace(0, count, answerBytes, 0, count);
  return dos::kSuccess;
}

}  // namespace tessaryn::testing
