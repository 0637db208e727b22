#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

// SafeStableSort(pItems, n, less, touch) sorts pItems[0, n) stably by less(a, b), a merge sort that
// reads and writes only inside the items and its own buffer and places every item exactly once per
// step: whatever less answers, contradictory or changing answers included, the result holds each
// item exactly once. (std::stable_sort's insertion step relies on a consistent comparison to stop
// at the front of the range.) It takes std::stable_sort's course, each half sorted with a buffer of
// half the items and then the halves merged, and gallops through stretches that one run keeps
// winning, so that items in few groups (equal keys) cost few comparisons. touch(item) is told of
// each item a few steps before the merge reaches it, to fetch what the comparison will read.
namespace StableSortDetail {

inline constexpr std::size_t nAhead = 6;
// After this many wins in a row, a run gallops; it keeps galloping while stretches are this long.
inline constexpr std::size_t nGallopAfter = 7;

struct CNoTouch
{
    template <typename T> void operator()(const T&) const {}
};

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

// Sorts each run of nRun items by insertion, searching from the run's end, which stops at once for
// items already in order or equal; the search is bounded by the run's start.
template <typename T, typename Less, typename Touch>
void InsertionRuns(T* p, std::size_t n, std::size_t nRun, Less& less, Touch& touch)
{
    TouchAhead(p, p + n, touch);
    for (std::size_t nLow = 0; nLow < n; nLow += nRun) {
        const std::size_t nHigh = std::min(nLow + nRun, n);
        for (std::size_t i = nLow + 1; i < nHigh; ++i) {
            if (i + nAhead < n)
                touch(p[i + nAhead]);
            const T value = p[i];
            std::size_t j = i;
            for (; j > nLow && less(value, p[j - 1]); --j)
                p[j] = p[j - 1];
            p[j] = value;
        }
    }
}

// Merges the sorted runs of nWidth items of pFrom[0, n) pairwise into pTo.
template <typename T, typename Less, typename Touch>
void MergePass(const T* pFrom, T* pTo, std::size_t n, std::size_t nWidth, Less& less, Touch& touch)
{
    for (std::size_t nLow = 0; nLow < n; nLow += 2 * nWidth) {
        const T* pA = pFrom + nLow;
        const T* const pAEnd = pFrom + std::min(nLow + nWidth, n);
        const T* pB = pAEnd;
        const T* const pBEnd = pFrom + std::min(nLow + 2 * nWidth, n);
        T* pOut = pTo + nLow;
        // Runs already in order are copied without merging.
        if (pB < pBEnd && less(*pB, pAEnd[-1]))
            Merge(pA, pAEnd, pB, pBEnd, pOut, less, touch);
        pOut = std::copy(pA, pAEnd, pOut);
        std::copy(pB, pBEnd, pOut);
    }
}

// Sorts p[0, n) with a buffer of n items: runs of at most 16 by insertion, then merge passes to the
// buffer and back, an even number of them wherever it can, so that the result ends where it began.
template <typename T, typename Less, typename Touch>
void SortWithBuffer(T* p, std::size_t n, T* pBuffer, Less& less, Touch& touch)
{
    const auto runLength = [n](unsigned nPasses) { return (n + (std::size_t(1) << nPasses) - 1) >> nPasses; };
    unsigned nPasses = 0;
    while (runLength(nPasses) > 16)
        ++nPasses;
    nPasses += nPasses % 2;
    const std::size_t nRun = std::max<std::size_t>(1, runLength(nPasses));
    InsertionRuns(p, n, nRun, less, touch);
    T* pFrom = p;
    T* pTo = pBuffer;
    for (std::size_t nWidth = nRun; nWidth < n; nWidth *= 2) {
        MergePass(pFrom, pTo, n, nWidth, less, touch);
        std::swap(pFrom, pTo);
    }
    if (pFrom != p)
        std::copy(pFrom, pFrom + n, p);
}

} // namespace StableSortDetail

template <typename T, typename Less, typename Touch = StableSortDetail::CNoTouch>
void SafeStableSort(T* pItems, std::size_t n, Less less, Touch touch = {})
{
    if (n < 2)
        return;
    const std::size_t nLeft = n / 2;
    const std::size_t nRight = n - nLeft;
    const auto pBuffer = std::make_unique_for_overwrite<T[]>(nRight);
    StableSortDetail::SortWithBuffer(pItems, nLeft, pBuffer.get(), less, touch);
    StableSortDetail::SortWithBuffer(pItems + nLeft, nRight, pBuffer.get(), less, touch);
    if (!less(pItems[nLeft], pItems[nLeft - 1]))
        return;

    // The left half is moved aside and merged back with the right one from the front: the write
    // position never passes the next unread item of the right half, and what remains of the right
    // half at the end already stands in place.
    std::copy(pItems, pItems + nLeft, pBuffer.get());
    const T* pLeft = pBuffer.get();
    const T* const pLeftEnd = pLeft + nLeft;
    const T* pRight = pItems + nLeft;
    T* pOut = pItems;
    StableSortDetail::Merge(pLeft, pLeftEnd, pRight, pItems + n, pOut, less, touch);
    std::copy(pLeft, pLeftEnd, pOut);
}
