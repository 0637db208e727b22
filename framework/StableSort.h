#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Sorts a vector of indexes stably by less(a, b), a merge sort that reads and writes only inside
// the vector and places every element exactly once per pass: whatever less answers, contradictory
// or changing answers included, the result holds each index exactly once. (std::stable_sort's
// insertion step relies on a consistent comparison to stop at the front of the range.)
template <typename Less> void SafeStableSort(std::vector<std::uint32_t>& items, Less less)
{
    const std::size_t n = items.size();
    constexpr std::size_t nRun = 16;
    for (std::size_t nLow = 0; nLow < n; nLow += nRun) {
        const std::size_t nHigh = std::min(nLow + nRun, n);
        for (std::size_t i = nLow + 1; i < nHigh; ++i) {
            const std::uint32_t value = items[i];
            std::size_t j = i;
            for (; j > nLow && less(value, items[j - 1]); --j)
                items[j] = items[j - 1];
            items[j] = value;
        }
    }
    if (n <= nRun)
        return;

    std::vector<std::uint32_t> buffer(n);
    std::uint32_t* pFrom = items.data();
    std::uint32_t* pTo = buffer.data();
    for (std::size_t nWidth = nRun; nWidth < n; nWidth *= 2) {
        for (std::size_t nLow = 0; nLow < n; nLow += 2 * nWidth) {
            const std::size_t nMiddle = std::min(nLow + nWidth, n);
            const std::size_t nHigh = std::min(nLow + 2 * nWidth, n);
            std::size_t i = nLow;
            std::size_t j = nMiddle;
            std::size_t k = nLow;
            // Runs already in order are copied without merging.
            if (nMiddle < nHigh && less(pFrom[nMiddle], pFrom[nMiddle - 1])) {
                while (i < nMiddle && j < nHigh)
                    pTo[k++] = less(pFrom[j], pFrom[i]) ? pFrom[j++] : pFrom[i++];
            }
            k = std::copy(pFrom + i, pFrom + nMiddle, pTo + k) - pTo;
            std::copy(pFrom + j, pFrom + nHigh, pTo + k);
        }
        std::swap(pFrom, pTo);
    }
    if (pFrom != items.data())
        std::copy(pFrom, pFrom + n, items.data());
}
