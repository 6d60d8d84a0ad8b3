#include "noticeboards/bounded_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tessaryn {
namespace {

// An item to sort by its key; where it came from tells a stable sort apart.
struct Item {
  int key = 0;
  int origin = 0;
  bool operator==(const Item&) const = default;
};
constexpr auto byKey = [](const Item& a, const Item& b) { return a.key < b.key; };

// The sort gives what the library's stable sort gives, for every buffer
// size from none to more than the items: runs merged through the buffer,
// by rotations, and both within one sort; keys of few values, so that
// many items tie; the items from `orderedFrom` on in order, as a loaded
// file's tail is.
TEST(StableSortInBuffer, GivesTheLibrarysStableOrderWhateverTheBuffer) {
  std::mt19937 random(7);
  const struct {
    std::size_t count;
    int keys;          // keys drawn from 0 .. keys-1
    bool orderedTail;  // the last half is in order already
  } cases[] = {{0, 1, false},    {1, 1, false},       {2, 2, false},
               {17, 3, false},   {100, 5, false},     {100, 1, true},
               {1000, 40, true}, {3000, 1000, false}, {3000, 2, true}};
  for (const auto& c : cases) {
    for (std::size_t bufferSize : {0, 1, 7, 64, 5000}) {
      SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.keys) +
                   " keys, buffer " + std::to_string(bufferSize));
      std::vector<Item> items(c.count);
      for (std::size_t i = 0; i < c.count; ++i)
        items[i] =
            Item{static_cast<int>(random() % static_cast<unsigned>(c.keys)), static_cast<int>(i)};
      std::size_t orderedFrom = c.count;
      if (c.orderedTail) {
        orderedFrom = c.count / 2;
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(orderedFrom), items.end(),
                         byKey);
      }
      std::vector<Item> expected = items;
      std::stable_sort(expected.begin(), expected.end(), byKey);
      std::vector<Item> buffer(bufferSize);
      stableSortInBuffer(std::span<Item>(items), orderedFrom, std::span<Item>(buffer), byKey);
      EXPECT_TRUE(items == expected);
    }
  }
}

}  // namespace
}  // namespace tessaryn
