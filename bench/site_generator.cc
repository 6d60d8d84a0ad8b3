// Writes the sites the benchmark suite runs on: a noticeboard tree, a
// directory of new mail, and a large read-status file. Usage:
//
//   site_generator noticeboards DIR FANOUT DEPTH MESSAGES PART
//       the tree under DIR: a root and FANOUT boards below each board down to
//       DEPTH levels, each board with its nb.id and MESSAGES messages; PART
//       "read" writes the messages a reader has seen (two of every three),
//       "unread" the others, "all" both
//   site_generator mail DIR COUNT
//       COUNT new-mail files *.CNM in DIR
//   site_generator status FILE RECORDS [shuffled|one-board]
//       a read-status file of RECORDS records for boards of no tree, in the
//       order a save writes them, or shuffled; or all for the root board of
//       any tree (one chain of RECORDS records, none of the tree's messages)
//
// Messages are RFC 822 with the headers a mail system writes and bodies of a
// few kilobytes; everything is derived from the indexes, so a site is the same
// on every run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNames[] = {"Helen Park",  "Mary Jones", "John Smith", "Ann Lee",
                                       "Peter Novak", "Eva Horak",  "Karl Berg",  "Lena Dahl"};
constexpr std::string_view kTopics[] = {"Minutes of the staff meeting",
                                        "Canteen menu",
                                        "New opening hours",
                                        "Parking during the works",
                                        "Quarterly figures",
                                        "Fire drill on Thursday",
                                        "Holiday rota",
                                        "Printer on the second floor"};
constexpr std::string_view kWords[] = {
    "the",  "meeting", "agreed", "to",     "review", "budget",  "next", "week", "please", "send",
    "your", "notes",   "before", "Friday", "and",    "mention", "any",  "open", "points", "office"};

template <std::size_t N>
std::string_view pick(const std::string_view (&table)[N], std::uint64_t index) {
  return table[index % N];
}

std::string hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// A message as a mail client stores it: DOS line ends, a body of 2 to 5 KB.
std::string message(std::uint64_t seed, std::string_view to) {
  std::string from(pick(kNames, seed));
  std::string address = from.substr(0, from.find(' '));
  for (char& c : address) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int day = static_cast<int>(seed % 28) + 1;
  const int hour = static_cast<int>(seed % 10) + 8;
  const int minute = static_cast<int>(seed % 60);
  char date[64];
  std::snprintf(date, sizeof date, "Mon, %d Mar 2026 %02d:%02d:00 +0100", day, hour, minute);
  std::string text;
  text += "Received: from mail.acme.example by acme.example (Mercury 1.21);\r\n   ";
  text += date;
  text += "\r\nFrom: \"" + from + "\" <" + address + "@acme.example>\r\n";
  text += "To: " + std::string(to) + "\r\n";
  text +=
      "Subject: " + std::string(pick(kTopics, seed / 7)) + " (" + std::to_string(seed) + ")\r\n";
  text += std::string("Date: ") + date + "\r\n";
  text += "Message-ID: <" + std::to_string(seed) + "@acme.example>\r\n";
  text += "X-Mailer: Pegasus Mail v3.50\r\nMIME-Version: 1.0\r\n";
  text += "Content-Type: text/plain; charset=US-ASCII\r\nContent-Transfer-Encoding: 7bit\r\n\r\n";
  const std::size_t body = 2048 + (seed * 2654435761u) % 3072;
  std::size_t line = 0;
  for (std::uint64_t word = seed; text.size() < body;) {
    std::string_view next = pick(kWords, word++ * 31 + 7);
    text += next;
    line += next.size() + 1;
    if (line > 70) {
      text += "\r\n";
      line = 0;
    } else {
      text += ' ';
    }
  }
  text += "\r\n";
  return text;
}

void writeFile(const fs::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) {
    std::cerr << "site_generator: cannot write " << path << "\n";
    std::exit(1);
  }
}

enum class Part { Read, Unread, All };

struct TreeShape {
  int fanout = 0;
  int depth = 0;
  int messages = 0;
  Part part = Part::All;
};

// Two of every three messages count as read.
bool wanted(Part part, int index) {
  bool read = index % 3 != 0;
  return part == Part::All || (part == Part::Read) == read;
}

void writeBoard(const fs::path& dir, const std::string& name, int level, std::uint64_t& serial,
                const TreeShape& shape) {
  fs::create_directories(dir);
  writeFile(dir / (level == 0 ? "Nb.Id" : "nb.id"),
            "SHORTNAME: " + name + "\r\nLONGNAME: Board " + name + " of the bench site\r\n");
  const std::uint64_t first = serial;
  serial += static_cast<std::uint64_t>(shape.messages);
  for (int i = 1; i <= shape.messages; ++i) {
    if (!wanted(shape.part, i)) continue;
    const std::uint32_t id = static_cast<std::uint32_t>(first + static_cast<std::uint64_t>(i));
    writeFile(dir / (hex8(id) + ".CNB"),
              message(first + static_cast<std::uint64_t>(i), "All staff <everyone@acme.example>"));
  }
  if (level == shape.depth) return;
  for (int child = 0; child < shape.fanout; ++child) {
    std::string childName = "B";
    childName += std::to_string(level + 1);
    childName += 'x';
    childName += std::to_string(child);
    writeBoard(dir / childName, childName, level + 1, serial, shape);
  }
}

void writeMail(const fs::path& dir, int count) {
  fs::create_directories(dir);
  for (int i = 1; i <= count; ++i)
    writeFile(dir / (hex8(0x3F000000u + static_cast<std::uint32_t>(i)) + ".CNM"),
              message(static_cast<std::uint64_t>(i) + 1'000'000, "Mary <mary@acme.example>"));
}

void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Records of many boards, several each: in the order a save writes them
// (by name key, signed, and key word) or, `shuffled`, in no order at all.
void writeStatus(const fs::path& file, long records, bool shuffled) {
  constexpr std::size_t kRecord = 128;
  struct Key {
    std::uint32_t nameKey;
    std::uint8_t level, length;
    long index;
  };
  std::vector<Key> keys;
  keys.reserve(static_cast<std::size_t>(records));
  std::uint64_t state = 42;
  for (long r = 0; r < records; ++r) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const auto board =
        static_cast<std::uint32_t>((state >> 33) % static_cast<std::uint64_t>(records / 4 + 1));
    const std::uint32_t key = board * 2654435761u;
    keys.push_back(
        {key, static_cast<std::uint8_t>(key % 4), static_cast<std::uint8_t>(5 + key % 40), r});
  }
  if (!shuffled)
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      if (a.nameKey != b.nameKey)
        return static_cast<std::int32_t>(a.nameKey) < static_cast<std::int32_t>(b.nameKey);
      return (a.level | a.length << 8) < (b.level | b.length << 8);
    });
  std::string bytes(kRecord * static_cast<std::size_t>(records), '\0');
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::size_t at = kRecord * i;
    putLittleEndian(bytes, at + 2, keys[i].nameKey, 4);
    putLittleEndian(bytes, at + 6, keys[i].level, 1);
    putLittleEndian(bytes, at + 7, keys[i].length, 1);
    for (std::size_t slot = 0; slot < 30; ++slot)
      putLittleEndian(bytes, at + 8 + 4 * slot,
                      static_cast<std::uint32_t>(keys[i].index * 30 + static_cast<long>(slot) + 1),
                      4);
  }
  writeFile(file, bytes);
}

// Records all for the root board (name key 0, level 0, length 0), full,
// with identifiers above those of any generated message.
void writeOneBoardStatus(const fs::path& file, long records) {
  constexpr std::size_t kRecord = 128;
  std::string bytes(kRecord * static_cast<std::size_t>(records), '\0');
  for (std::size_t i = 0; i < static_cast<std::size_t>(records); ++i)
    for (std::size_t slot = 0; slot < 30; ++slot)
      putLittleEndian(bytes, kRecord * i + 8 + 4 * slot,
                      static_cast<std::uint32_t>(0x10000000u + i * 30 + slot), 4);
  writeFile(file, bytes);
}

int usage() {
  std::cerr << "usage: site_generator noticeboards DIR FANOUT DEPTH MESSAGES read|unread|all\n"
               "       site_generator mail DIR COUNT\n"
               "       site_generator status FILE RECORDS [shuffled|one-board]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 6 && args[0] == "noticeboards") {
    TreeShape shape;
    shape.fanout = std::atoi(args[2].c_str());
    shape.depth = std::atoi(args[3].c_str());
    shape.messages = std::atoi(args[4].c_str());
    if (args[5] == "read")
      shape.part = Part::Read;
    else if (args[5] == "unread")
      shape.part = Part::Unread;
    else if (args[5] == "all")
      shape.part = Part::All;
    else
      return usage();
    std::uint64_t serial = 0x100;
    writeBoard(args[1], "Bench", 0, serial, shape);
    return 0;
  }
  if (args.size() == 3 && args[0] == "mail") {
    writeMail(args[1], std::atoi(args[2].c_str()));
    return 0;
  }
  if (args.size() == 4 && args[0] == "status" && args[3] == "one-board") {
    writeOneBoardStatus(args[1], std::atol(args[2].c_str()));
    return 0;
  }
  if ((args.size() == 3 || (args.size() == 4 && args[3] == "shuffled")) && args[0] == "status") {
    writeStatus(args[1], std::atol(args[2].c_str()), args.size() == 4);
    return 0;
  }
  return usage();
}
