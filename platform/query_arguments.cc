/*
 * Cuts a command tail into words at blanks and joins those between the first and the last two into
 * one argument. Words are offsets into the tail, so the blanks inside a name are still there to
 * take.
 */
#include "platform/query_arguments.h"

namespace tessaryn::platform {

namespace {

constexpr std::string_view kBlanks = " \t";

struct Word {
  std::size_t start, end;
};

std::vector<Word> wordsOf(std::string_view tail) {
  std::vector<Word> words;
  std::size_t at = 0;
  while ((at = tail.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
    std::size_t end = tail.find_first_of(kBlanks, at);
    if (end == std::string_view::npos) end = tail.size();
    words.push_back({at, end});
    at = end;
  }
  return words;
}

}  // namespace

std::vector<std::string> queryProgramArguments(std::string_view commandTail) {
  const std::vector<Word> words = wordsOf(commandTail);
  std::vector<std::string> arguments;
  auto text = [&](std::size_t start, std::size_t end) {
    arguments.emplace_back(commandTail.substr(start, end - start));
  };
  // With three words, words.size() - 3 below would be 0 and the name would end before it starts.
  if (words.size() < 4) {
    for (const Word& word : words) text(word.start, word.end);
    return arguments;
  }
  const Word& number = words[words.size() - 2];
  text(words[0].start, words[0].end);
  // For `-n JOHN SMITH 3 255` this takes offsets 3 to 13.
  text(words[1].start, words[words.size() - 3].end);  // the name, its inner blanks kept
  text(number.start, number.end);
  text(words.back().start, words.back().end);
  return arguments;
}

}  // namespace tessaryn::platform
