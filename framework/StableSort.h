// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace StableSortDetail {

inline constexpr std::size_t nAhead = 8;
// After this many wins in a row a run gallops, and it goes on galloping while its stretches are
// this long: items in few groups (equal keys) then cost a few comparisons a stretch, not one an item.
inline constexpr std::size_t nGallopAfter = 7;

template <typename T, typename Touch> void TouchAhead(const T* p, const T* pEnd, Touch& touch)
{
    for (std::size_t i = 0; i < nAhead && p + i < pEnd; ++i)
        touch(p[i]);
}

// How many items at the front of [p, p + n) satisfy goesFirst, found by a widening then halving
// search as if they formed a prefix; always between 0 and n.
template <typename T, typename Predicate>
std::size_t GallopPrefix(const T* p, std::size_t n, Predicate goesFirst)
{
    if (n == 0 || !goesFirst(p[0]))
        return 0;
    std::size_t nLow = 0;  // satisfies goesFirst
    std::size_t nHigh = n; // fails, or the end
    for (std::size_t nStep = 1; nLow + nStep < n; nStep *= 2) {
        if (!goesFirst(p[nLow + nStep])) {
            nHigh = nLow + nStep;
            break;
        }
        nLow += nStep;
    }
    while (nHigh - nLow > 1) {
        const std::size_t nMiddle = nLow + (nHigh - nLow) / 2;
        if (goesFirst(p[nMiddle]))
            nLow = nMiddle;
        else
            nHigh = nMiddle;
    }
    return nHigh;
}

// Merges from the runs [pA, pAEnd) and [pB, pBEnd) into pOut until one of them is used up, A's
// items first among equals; the rest of the other run is left to the caller. pOut may run just
// before B's items, as long as it never passes them.
template <typename T, typename Less, typename Touch>
void Merge(const T*& pA, const T* pAEnd, const T*& pB, const T* pBEnd, T*& pOut, Less& less, Touch& touch)
{
    TouchAhead(pA, pAEnd, touch);
    TouchAhead(pB, pBEnd, touch);
    std::size_t nWinsA = 0;
    std::size_t nWinsB = 0;
    while (pA < pAEnd && pB < pBEnd) {
        if (nWinsA >= nGallopAfter || nWinsB >= nGallopAfter) {
            std::size_t nStretchA = 0;
            std::size_t nStretchB = 0;
            do {
                nStretchA =
                    GallopPrefix(pA, std::size_t(pAEnd - pA), [&](const T& a) { return !less(*pB, a); });
                pOut = std::copy(pA, pA + nStretchA, pOut);
                pA += nStretchA;
                if (pA == pAEnd)
                    return;
                nStretchB =
                    GallopPrefix(pB, std::size_t(pBEnd - pB), [&](const T& b) { return less(b, *pA); });
                pOut = std::copy(pB, pB + nStretchB, pOut);
                pB += nStretchB;
                if (pB == pBEnd)
                    return;
            } while (nStretchA >= nGallopAfter || nStretchB >= nGallopAfter);
            nWinsA = nWinsB = 0;
            TouchAhead(pA, pAEnd, touch);
            TouchAhead(pB, pBEnd, touch);
            continue;
        }
        if (less(*pB, *pA)) {
            *pOut++ = *pB++;
            ++nWinsB;
            nWinsA = 0;
            if (pB + nAhead < pBEnd)
                touch(pB[nAhead]);
        } else {
            *pOut++ = *pA++;
            ++nWinsA;
            nWinsB = 0;
            if (pA + nAhead < pAEnd)
                touch(pA[nAhead]);
        }
    }
}

template <typename T, typename Less, typename Touch>
void Sort(T* pItems, std::size_t nLow, std::size_t nHigh, T* pLeft, Less& less, Touch& touch)
{
    constexpr std::size_t nRun = 16;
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
    const T* pA = pLeft;
    const T* const pAEnd = pLeft + nLeft;
    const T* pB = pItems + nMiddle;
    T* pOut = pItems + nLow;
    Merge(pA, pAEnd, pB, pItems + nHigh, pOut, less, touch);
    std::copy(pA, pAEnd, pOut);
}

} // namespace StableSortDetail

// Sorts items stably by less(a, b) with a merge sort that reads and writes only inside the range
// and places every item exactly once per merge: whatever less answers, contradictory or changing
// answers included, the result holds each item exactly once. (std::stable_sort's insertion step
// relies on a consistent comparison to stop at the front of the range.) touch(item) hears of items
// that merging will compare soon, so what the comparison reads can be fetched ahead of it. A run
// that keeps winning gallops through its stretch, so items in few groups sort with few comparisons.
// Needs room for half the items besides.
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
