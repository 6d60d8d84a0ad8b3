#pragma once
// "pmail.cfg" beside the program: the standalone installation's templates of
// the new-mail directory and the home mailbox, NUL-ended texts at fixed
// offsets.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "services/program_location.h"
#include "services/trace.h"

namespace tessaryn {

inline constexpr std::int64_t kPmailCfgNewMailOffset = 0;
inline constexpr std::int64_t kPmailCfgHomeOffset = 66;
inline constexpr std::size_t kMaxTemplate = 79;

struct MailboxTemplates {
  std::string newMail;  // at most 79 characters
  std::string home;     // at most 79 characters
};

// The two templates of "pmail.cfg"; nullopt when the file cannot be opened.
// Traces the attempt with its result code and both templates.
std::optional<MailboxTemplates> readPmailCfg(platform::FileSystem& files,
                                             const ProgramLocation& location, Trace& trace);

}  // namespace tessaryn
