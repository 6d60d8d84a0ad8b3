#pragma once
// The arguments a query program gets from its command tail, the same on
// every OS: the tail's first word (the question: -u, -n), the user's name
// when one follows it, whole as one argument (blanks and all), and the last
// two words (the answer buffer's number and its size). A name with blanks
// thus never moves the buffer's number from its place: `-n "JOHN SMITH" 3
// 255` is four arguments. A tail of fewer than four words is split at
// blanks and tabs.

#include <string>
#include <string_view>
#include <vector>

namespace tessaryn::platform {

std::vector<std::string> queryProgramArguments(std::string_view commandTail);

}  // namespace tessaryn::platform
