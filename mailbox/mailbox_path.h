#pragma once
// The texts of mailbox paths: templates with the mail system's tilde codes,
// and the server a path names.

#include <string>
#include <string_view>

#include "platform/system.h"

namespace tessaryn {

inline constexpr std::size_t kMaxMailboxPath = 79;

// The template (its first 79 characters) with its tilde codes replaced:
// ~8 and ~N by `user`, ~B by `objectIdHex`, ~~ by "~", ~%NAME% by the
// environment variable NAME (the name runs to the end when the closing "%" is
// missing; an unset variable gives nothing). A "~" before any other character
// vanishes with it, as does a "~" at the end. The result holds at most 79
// characters. Codes are matched as written: callers upper-case the template
// first.
struct ExpandedPath {
  std::string text;
  bool usesObjectId = false;  // the template holds ~B (within its first 79 characters)
};
ExpandedPath expandTildeCodes(std::string_view pathTemplate, std::string_view user,
                              std::string_view objectIdHex, const platform::System& system);

// The server a new-mail directory path names ("FS1" for FS1/SYS:MAIL\X,
// FS1\SYS:MAIL and \\FS1\SYS\MAIL); empty when it names none (C:\PMAIL,
// SYS:MAIL\X, "").
std::string serverFromPath(std::string_view path);

}  // namespace tessaryn
