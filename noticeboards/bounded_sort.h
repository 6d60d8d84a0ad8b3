#pragma once
// A stable sort that needs no more memory than the buffer it is given, however
// many items it sorts: a read-status file of a million records (128 MB) out
// of order is sorted in place with a buffer of a few megabytes, where a
// stable sort of the library takes half the file again.
//
// A merge sort: runs are merged through the buffer when the shorter one fits
// in it, else split by halves and a rotation until the parts do (as the
// library's merge does when memory is short). Runs already in order cost one
// comparison each.

#include <algorithm>
#include <cstddef>
#include <span>

namespace tessaryn {

namespace bounded_sort_detail {

// Runs this short are sorted by insertion.
inline constexpr std::size_t kInsertionRun = 16;

template <typename T, typename Less>
void insertionSort(T* first, T* last, Less less) {
  for (T* next = first + (first != last); next < last; ++next) {
    if (!less(*next, next[-1])) continue;
    T item = *next;
    T* hole = next;
    do {
      *hole = hole[-1];
      --hole;
    } while (hole != first && less(item, hole[-1]));
    *hole = item;
  }
}

// Merges the ordered runs [first, middle) and [middle, last) in place; of
// equal items the first run's come first.
template <typename T, typename Less>
void merge(T* first, T* middle, T* last, std::span<T> buffer, Less less) {
  for (;;) {
    if (first == middle || middle == last || !less(*middle, middle[-1])) return;
    const std::size_t left = static_cast<std::size_t>(middle - first);
    const std::size_t right = static_cast<std::size_t>(last - middle);
    if (left == 1 && right == 1) {
      std::swap(*first, *middle);
      return;
    }
    if (left <= right && left <= buffer.size()) {
      // The first run goes to the buffer and is merged forward: what is
      // written never passes the next item of the second run still to read.
      T* const held = std::copy(first, middle, buffer.data());
      T* from = buffer.data();
      T* out = first;
      while (from != held && middle != last) *out++ = less(*middle, *from) ? *middle++ : *from++;
      std::copy(from, held, out);
      return;
    }
    if (right <= buffer.size()) {
      // The second run goes to the buffer and is merged backward.
      T* const held = std::copy(middle, last, buffer.data());
      T* from = held;
      T* out = last;
      while (from != buffer.data() && middle != first)
        *--out = less(from[-1], middle[-1]) ? *--middle : *--from;
      std::copy_backward(buffer.data(), from, out);
      return;
    }
    // Neither fits: the longer run is cut at its half, the other where that
    // item belongs, and the two parts between the cuts swapped, so that two
    // smaller merges remain.
    T *cut1, *cut2;
    if (left > right) {
      cut1 = first + left / 2;
      cut2 = std::lower_bound(middle, last, *cut1, less);
    } else {
      cut2 = middle + right / 2;
      cut1 = std::upper_bound(first, middle, *cut2, less);
    }
    T* const joined = std::rotate(cut1, middle, cut2);
    // The smaller side by recursion, the larger by the loop: the depth stays
    // logarithmic.
    if (joined - first < last - joined) {
      merge(first, cut1, joined, buffer, less);
      first = joined;
      middle = cut2;
    } else {
      merge(joined, cut2, last, buffer, less);
      last = joined;
      middle = cut1;
    }
  }
}

template <typename T, typename Less>
void sort(T* first, T* last, std::span<T> buffer, Less less) {
  const std::size_t count = static_cast<std::size_t>(last - first);
  if (count <= kInsertionRun) {
    insertionSort(first, last, less);
    return;
  }
  T* const middle = first + count / 2;
  sort(first, middle, buffer, less);
  sort(middle, last, buffer, less);
  merge(first, middle, last, buffer, less);
}

}  // namespace bounded_sort_detail

// Sorts `items` stably by `less`, the items from `orderedFrom` on being in
// order already, using `buffer` (any size, none at all included) and no
// other memory but a stack of logarithmic depth.
template <typename T, typename Less>
void stableSortInBuffer(std::span<T> items, std::size_t orderedFrom, std::span<T> buffer,
                        Less less) {
  T* const first = items.data();
  T* const head = first + std::min(orderedFrom, items.size());
  bounded_sort_detail::sort(first, head, buffer, less);
  bounded_sort_detail::merge(first, head, first + items.size(), buffer, less);
}

}  // namespace tessaryn
