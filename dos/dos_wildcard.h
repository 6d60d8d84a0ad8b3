#pragma once
// DOS wildcard names, as a directory search matches them. A name and a
// pattern each split at their last "." into a base and an extension; the two
// parts match separately, without regard to letter case:
//   "*" any run of characters, "?" one character (or none at the end of a
//   part, as "FOO?.TXT" finds FOO.TXT on DOS). "*.*" matches every name, one
//   without a dot too; "*." only names without an extension; "*.CNB" names
//   with the extension CNB. A pattern without a dot matches names without an
//   extension, except "*" alone, which matches every name.

#include <string_view>

namespace tessaryn::dos {

bool matchesDosWildcard(std::string_view pattern, std::string_view name);

}  // namespace tessaryn::dos
