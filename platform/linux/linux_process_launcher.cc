#include "platform/linux/linux_process_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/query_arguments.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX asks for it

namespace tessaryn::platform {

namespace {

// Descriptors below this stay free for the child's standard ones and the
// answer buffer, so the buffer's own descriptor never is kAnswerDescriptor.
constexpr int kFirstPrivateDescriptor = 10;

class LinuxAnswerBuffer final : public AnswerBuffer {
 public:
  LinuxAnswerBuffer(int descriptor, std::size_t size, HostNames text)
      : descriptor_(descriptor), size_(size), text_(text) {}
  ~LinuxAnswerBuffer() override { ::close(descriptor_); }
  LinuxAnswerBuffer(const LinuxAnswerBuffer&) = delete;
  LinuxAnswerBuffer& operator=(const LinuxAnswerBuffer&) = delete;

  // This is the number the child sees after the dup2 in run, not the descriptor this process
  // holds.
  std::int32_t address() const override { return kAnswerDescriptor; }

  // Read from offset 0 whatever the child did with its own file position.
  std::string contents() const override {
    std::string bytes(size_, '\0');
    std::size_t total = 0;
    while (total < size_) {
      ssize_t got =
          ::pread(descriptor_, bytes.data() + total, size_ - total, static_cast<off_t>(total));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      total += static_cast<std::size_t>(got);
    }
    bytes.resize(total);
    // The answer's text, before its first NUL, comes in the host's character set.
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    return text_.toDos(bytes.substr(0, end)) + bytes.substr(end);
  }

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
  std::size_t size_;
  HostNames text_;
};

// Releases what a posix_spawn set-up holds, however the start ends.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

dos::DosError dosErrorOfStart(int hostError) {
  switch (hostError) {
    case 0: return dos::kSuccess;
    case ENOENT: return dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos::kPathNotFound;
    case EMFILE:
    case ENFILE: return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR: return dos::kAccessDenied;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return dos::kNotEnoughMemory;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL: return dos::kBadFormat;
    default: return dos::kGeneralFailure;
  }
}

std::unique_ptr<AnswerBuffer> LinuxProcessLauncher::createAnswerBuffer(std::size_t size,
                                                                       dos::DosError& error) {
  int created = ::memfd_create("tessaryn-answer", MFD_CLOEXEC);
  if (created < 0) {
    error = dosErrorOfStart(errno);
    return nullptr;
  }
  int descriptor = ::fcntl(created, F_DUPFD_CLOEXEC, kFirstPrivateDescriptor);
  int moveError = errno;
  ::close(created);
  if (descriptor < 0) {
    error = dosErrorOfStart(moveError);
    return nullptr;
  }
  // A memory file grows as zero bytes: the buffer starts cleared.
  if (::ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
    error = dos::kNotEnoughMemory;
    ::close(descriptor);
    return nullptr;
  }
  error = dos::kSuccess;
  return std::make_unique<LinuxAnswerBuffer>(descriptor, size, text_);
}

dos::DosError LinuxProcessLauncher::run(std::string_view program, std::string_view commandTail,
                                        const AnswerBuffer& answer) {
  const auto* buffer = dynamic_cast<const LinuxAnswerBuffer*>(&answer);
  if (buffer == nullptr) return dos::kInvalidHandle;
  std::optional<std::string> hostProgram = files_.hostPath(program);
  if (!hostProgram || hostProgram->empty()) return dos::kFileNotFound;

  std::vector<std::string> words;
  words.push_back(*hostProgram);
  for (const std::string& word : queryProgramArguments(commandTail))
    words.push_back(text_.toHost(word));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  // The buffer appears on kAnswerDescriptor; every descriptor above it is
  // closed, whether or not it was opened close-on-exec.
  if (posix_spawn_file_actions_adddup2(&setup.actions, buffer->descriptor(), kAnswerDescriptor) !=
          0 ||
      posix_spawn_file_actions_addclosefrom_np(&setup.actions, kAnswerDescriptor + 1) != 0)
    return dos::kNotEnoughMemory;
  // The child starts with the signal state a freshly started program has.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  int started = posix_spawn(&child, hostProgram->c_str(), &setup.actions, &setup.attributes,
                            argv.data(), environ);
  if (started != 0) return dosErrorOfStart(started);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return dos::kSuccess;
}

}  // namespace tessaryn::platform
