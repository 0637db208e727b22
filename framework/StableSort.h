#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace StableSortDetail {

template <typename T, typename Less, typename Touch>
void Sort(T* pItems, std::size_t nLow, std::size_t nHigh, T* pLeft, Less& less, Touch& touch)
{
    constexpr std::size_t nRun = 16;
    constexpr std::size_t nAhead = 8;
    if (nHigh - nLow <= nRun) {
        for (std::size_t i = nLow + 1; i < nHigh; ++i) {
            const T value = pItems[i];
            std::size_t j = i;
            for (; j > nLow && less(value, pItems[j - 1]); --j)
                pItems[j] = pItems[j - 1];
            pItems[j] = value;
        }
        return;
    }
    const std::size_t nMiddle = nLow + (nHigh - nLow + 1) / 2;
    Sort(pItems, nLow, nMiddle, pLeft, less, touch);
    Sort(pItems, nMiddle, nHigh, pLeft, less, touch);
    // Runs already in order stay as they are.
    if (!less(pItems[nMiddle], pItems[nMiddle - 1]))
        return;

    // The left run goes aside and is merged with the right run in place: the write position never
    // passes the right run's next item, so nothing unread is overwritten.
    const std::size_t nLeft = nMiddle - nLow;
    std::copy(pItems + nLow, pItems + nMiddle, pLeft);
    std::size_t i = 0;
    std::size_t j = nMiddle;
    std::size_t k = nLow;
    for (std::size_t nAt = 0; nAt < nAhead; ++nAt) {
        if (nAt < nLeft)
            touch(pLeft[nAt]);
        if (j + nAt < nHigh)
            touch(pItems[j + nAt]);
    }
    while (i < nLeft && j < nHigh) {
        if (less(pItems[j], pLeft[i])) {
            pItems[k++] = pItems[j++];
            if (j + nAhead < nHigh)
                touch(pItems[j + nAhead]);
        } else {
            pItems[k++] = pLeft[i++];
            if (i + nAhead < nLeft)
                touch(pLeft[i + nAhead]);
        }
    }
    std::copy(pLeft + i, pLeft + nLeft, pItems + k);
}

} // namespace StableSortDetail

// Sorts items stably by less(a, b) with a merge sort that reads and writes only inside the range
// and places every item exactly once per merge: whatever less answers, contradictory or changing
// answers included, the result holds each item exactly once. (std::stable_sort's insertion step
// relies on a consistent comparison to stop at the front of the range.) touch(item) hears of items
// that merging will compare soon, so what the comparison reads can be fetched ahead of it. Needs
// room for half the items besides.
template <typename T, typename Less, typename Touch>
void SafeStableSort(std::vector<T>& items, Less less, Touch touch)
{
    if (items.size() < 2)
        return;
    std::vector<T> left((items.size() + 1) / 2);
    StableSortDetail::Sort(items.data(), 0, items.size(), left.data(), less, touch);
}

template <typename T, typename Less> void SafeStableSort(std::vector<T>& items, Less less)
{
    SafeStableSort(items, less, [](const T&) {});
}
