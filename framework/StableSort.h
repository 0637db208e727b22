#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Sorts items stably by less(a, b) with a merge sort that reads and writes only inside the vector
// and places every item exactly once per pass: whatever less answers, contradictory or changing
// answers included, the result holds each item exactly once. (std::stable_sort's insertion step
// relies on a consistent comparison to stop at the front of the range.) touch(item) hears of items
// that merging will compare soon, so what the comparison reads can be fetched ahead of it.
template <typename T, typename Less, typename Touch>
void SafeStableSort(std::vector<T>& items, Less less, Touch touch)
{
    const std::size_t n = items.size();
    constexpr std::size_t nRun = 16;
    constexpr std::size_t nAhead = 8;
    for (std::size_t nLow = 0; nLow < n; nLow += nRun) {
        const std::size_t nHigh = std::min(nLow + nRun, n);
        for (std::size_t i = nLow + 1; i < nHigh; ++i) {
            const T value = items[i];
            std::size_t j = i;
            for (; j > nLow && less(value, items[j - 1]); --j)
                items[j] = items[j - 1];
            items[j] = value;
        }
    }
    if (n <= nRun)
        return;

    std::vector<T> buffer(n);
    T* pFrom = items.data();
    T* pTo = buffer.data();
    for (std::size_t nWidth = nRun; nWidth < n; nWidth *= 2) {
        for (std::size_t nLow = 0; nLow < n; nLow += 2 * nWidth) {
            const std::size_t nMiddle = std::min(nLow + nWidth, n);
            const std::size_t nHigh = std::min(nLow + 2 * nWidth, n);
            std::size_t i = nLow;
            std::size_t j = nMiddle;
            std::size_t k = nLow;
            // Runs already in order are copied without merging.
            if (nMiddle < nHigh && less(pFrom[nMiddle], pFrom[nMiddle - 1])) {
                for (std::size_t nAt = 0; nAt < nAhead; ++nAt) {
                    if (i + nAt < nMiddle)
                        touch(pFrom[i + nAt]);
                    if (j + nAt < nHigh)
                        touch(pFrom[j + nAt]);
                }
                while (i < nMiddle && j < nHigh) {
                    if (less(pFrom[j], pFrom[i])) {
                        pTo[k++] = pFrom[j++];
                        if (j + nAhead < nHigh)
                            touch(pFrom[j + nAhead]);
                    } else {
                        pTo[k++] = pFrom[i++];
                        if (i + nAhead < nMiddle)
                            touch(pFrom[i + nAhead]);
                    }
                }
            }
            k = std::copy(pFrom + i, pFrom + nMiddle, pTo + k) - pTo;
            std::copy(pFrom + j, pFrom + nHigh, pTo + k);
        }
        std::swap(pFrom, pTo);
    }
    if (pFrom != items.data())
        std::copy(pFrom, pFrom + n, items.data());
}

template <typename T, typename Less> void SafeStableSort(std::vector<T>& items, Less less)
{
    SafeStableSort(items, less, [](const T&) {});
}
