#include "platform/linux/linux_failure_reasons.h"

#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include <cerrno>

#include "platform/host_charset.h"
#include "platform/linux/host_errors.h"

namespace tessaryn::platform {

namespace {

// The user's locale for messages: the whole of what the environment names,
// or, where some category of it is not installed, its messages and
// characters alone; the C locale when neither is there. Null for C.
locale_t userMessageLocale() {
  for (int mask : {LC_ALL_MASK, LC_MESSAGES_MASK | LC_CTYPE_MASK, LC_MESSAGES_MASK}) {
    if (locale_t locale = newlocale(mask, "", nullptr)) return locale;
  }
  return nullptr;
}

}  // namespace

int errnoNearest(dos::DosError error) {
  switch (error) {
    case dos::kFileNotFound:
    case dos::kPathNotFound:
    case dos::kInvalidDrive: return ENOENT;
    case dos::kTooManyOpenFiles: return EMFILE;
    case dos::kAccessDenied:
    case dos::kInvalidAccess:
    case dos::kCannotMake: return EACCES;
    case dos::kInvalidHandle: return EBADF;
    case dos::kNotEnoughMemory: return ENOMEM;
    case dos::kInvalidFunction: return EINVAL;
    case dos::kNotSameDevice: return EXDEV;
    case dos::kSharingViolation:
    case dos::kLockViolation: return EWOULDBLOCK;
    case dos::kDiskFull: return ENOSPC;
    case dos::kFileExists: return EEXIST;
    case dos::kBadFormat: return ENOEXEC;
    default: return EIO;
  }
}

std::string hostWordsFor(int error, std::string& charset) {
  const locale_t locale = userMessageLocale();
  if (!locale) {
    charset = "ANSI_X3.4-1968";
    return strerror(error);
  }
  // strerror_l translates under the locale's LC_MESSAGES into the character
  // set of the thread's locale: that must be the user's too.
  const locale_t previous = uselocale(locale);
  std::string words = strerror_l(error, locale);
  charset = nl_langinfo_l(CODESET, locale);
  uselocale(previous);
  freelocale(locale);
  return words;
}

HostFailure LinuxFailureReasons::lastFailure() const { return lastHostFailure(); }

std::string LinuxFailureReasons::describe(const HostFailure& failure) const {
  const int error =
      failure.hostCode != 0 ? static_cast<int>(failure.hostCode) : errnoNearest(failure.dosError);
  std::string charset;
  std::string words = hostWordsFor(error, charset);
  words = HostCharset(charset).toCodePage(words, console_.codePage(), '?');
  if (words.empty()) words = "error " + std::to_string(error);
  return words;
}

}  // namespace tessaryn::platform
