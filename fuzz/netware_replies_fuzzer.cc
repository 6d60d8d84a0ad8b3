// Replies of the NetWare shell, as a hostile or broken shell might give them:
// every call is answered (or not) with registers and reply bytes from the
// input, and the client's queries are made in an order the input chooses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "netware/netware.h"
#include "platform/netware_shell.h"
#include "platform/testing/memory_file_system.h"

using namespace tessaryn;

namespace {

// Draws from the same input as the loop that makes the queries, so choices and replies alternate
// in one byte stream. It holds only a reference: the input must outlive the shell.
class FuzzedShell final : public platform::NetWareShell {
 public:
  explicit FuzzedShell(fuzz::FuzzInput& input) : input_(input) {}

  bool call(platform::ShellRegisters& registers, std::span<const std::uint8_t>,
            std::span<std::uint8_t> reply) override {
    const std::uint8_t how = input_.byte();
    if (how & 1) return false;  // no shell answers
    // Only the low byte of AX is replaced; the high byte stays as the caller set it.
    registers.ax = static_cast<std::uint16_t>((registers.ax & 0xFF00) | input_.byte());
    if (how & 2) {
      registers.bx = input_.word();
      registers.cx = input_.word();
      registers.dx = input_.word();
    }
    if (how & 4) {
      registers.es = input_.word();
      registers.si = input_.word();
    }
    // The input may hold less than the reply needs: with 30 bytes left for a reply of 100, 30 are
    // copied and the other 70 filled with `how`, so the whole buffer is always written.
    auto bytes = input_.bytes(reply.size());
    std::copy(bytes.begin(), bytes.end(), reply.begin());
    std::fill(reply.begin() + static_cast<std::ptrdiff_t>(bytes.size()), reply.end(),
              static_cast<std::uint8_t>(how));
    return true;
  }

 private:
  fuzz::FuzzInput& input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  FuzzedShell shell(input);
  testing::MemoryFileSystem files;
  NetWare netware(shell, files);
  netware.detectPresence();
  // At most 64 queries, fewer when the input runs out. A query caught short still finishes: `how`
  // then reads as 0, which is an answered call with AL 0 and a reply of zeros.
  for (int step = 0; step < 64 && !input.empty(); ++step) {
    switch (input.byte() % 14) {
      case 0: netware.currentServerName(); break;
      case 1: netware.connectionInfo(input.word()); break;
      // A text without a closing NUL takes all the input that is left, which makes this the last
      // query.
      case 2: netware.objectIdOf(input.text('\0')); break;
      case 3: netware.readPropertyBytes("PEGASUS_MAIL", input.word(), "MHS", input.byte()); break;
      case 4: netware.readPropertyText("PEGASUS_MAIL", input.word(), "PCMV", input.byte()); break;
      case 5: netware.isObjectInSet("JOHN", 1, "GROUPS_I'M_IN", input.text('\0'), 2); break;
      case 6: netware.loginName(); break;
      case 7: netware.isUserInGroup("JOHN", input.text('\0')); break;
      case 8: netware.isSupervisorEquivalent(input.text('\0')); break;
      case 9: netware.defaultConnection(); break;
      case 10: netware.serverNameOfConnection(input.byte() % 10); break;
      case 11: netware.selectServer(input.text('\0')); break;
      case 12: netware.shellVersion(); break;
      case 13: netware.connectionNumber(); break;
    }
  }
  return 0;
}
