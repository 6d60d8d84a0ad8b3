// The host character set of the Windows build: the Windows room turns every
// name, argument and environment value into UTF-8 (from UTF-16) and back, so
// the program's conversions between its code page and the host are those of
// a UTF-8 host, with the same rules for characters a code page lacks.

#include "platform/host_charset.h"

namespace tessaryn::platform {

std::string hostCharsetName(const System&) { return "UTF-8"; }

}  // namespace tessaryn::platform
