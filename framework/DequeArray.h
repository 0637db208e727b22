// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <type_traits>
#include <vector>

#include <sys/mman.h>

// A contiguous array with free room at both ends: random access, inserting and erasing at either
// end in amortised constant time, in the middle by moving the shorter side. For plain values only:
// elements are moved with memmove, and room that has never held an element is never written, so
// the operating system need not back it with memory.
template <typename T> class CDequeArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    std::size_t capacity() const { return m_nCapacity; }

    T& operator[](std::size_t i) { return m_pBuffer[m_nBegin + i]; }
    const T& operator[](std::size_t i) const { return m_pBuffer[m_nBegin + i]; }
    // The elements lie side by side: a pass over many of them can walk a plain pointer.
    T* data() { return m_pBuffer.get() + m_nBegin; }
    const T* data() const { return m_pBuffer.get() + m_nBegin; }

    // Releases the storage.
    void clear()
    {
        m_pBuffer.reset();
        m_nCapacity = m_nBegin = m_nSize = 0;
    }

    // Empties the array but keeps its storage, with the room split evenly between the ends.
    void clear_keep_storage()
    {
        m_nSize = 0;
        m_nBegin = m_nCapacity / 2;
    }

    void insert(std::size_t nPos, const T& value)
    {
        if (nPos == 0 && m_nBegin > 0) {
            m_pBuffer[--m_nBegin] = value;
            ++m_nSize;
            return;
        }
        if (nPos == m_nSize && m_nBegin + m_nSize < m_nCapacity) {
            m_pBuffer[m_nBegin + m_nSize++] = value;
            return;
        }
        const bool bFront = nPos < m_nSize - nPos;
        if (bFront ? m_nBegin == 0 : m_nBegin + m_nSize == m_nCapacity)
            MakeRoom(bFront);
        T* const pData = m_pBuffer.get() + m_nBegin;
        if (bFront) {
            std::memmove(pData - 1, pData, nPos * sizeof(T));
            --m_nBegin;
        } else {
            std::memmove(pData + nPos + 1, pData + nPos, (m_nSize - nPos) * sizeof(T));
        }
        m_pBuffer[m_nBegin + nPos] = value;
        ++m_nSize;
    }

    // Adds nCount elements at the back at once; an empty array gives all its room to the back first
    // when the back has too little of it.
    void append(const T* pValues, std::size_t nCount)
    {
        T* const pNew = append_for_overwrite(nCount);
        if (nCount)
            std::memcpy(pNew, pValues, nCount * sizeof(T));
    }

    // Adds nCount elements at the back, for the caller to write them where the returned pointer says.
    T* append_for_overwrite(std::size_t nCount)
    {
        if (m_nSize == 0 && m_nCapacity - m_nBegin < nCount)
            m_nBegin = 0;
        if (m_nCapacity - m_nBegin - m_nSize < nCount) {
            if (m_nCapacity - m_nSize >= nCount + m_nSize / 4) {
                std::memmove(m_pBuffer.get(), m_pBuffer.get() + m_nBegin, m_nSize * sizeof(T));
                m_nBegin = 0;
            } else {
                Reallocate(std::max(m_nSize + nCount, m_nSize + m_nSize / 2 + 1), 0);
            }
        }
        T* const pNew = m_pBuffer.get() + m_nBegin + m_nSize;
        m_nSize += nCount;
        Populate(pNew, nCount);
        return pNew;
    }

    void erase(std::size_t nPos)
    {
        T* const pData = m_pBuffer.get() + m_nBegin;
        if (nPos < m_nSize - 1 - nPos) {
            std::memmove(pData + 1, pData, nPos * sizeof(T));
            ++m_nBegin;
        } else {
            std::memmove(pData + nPos, pData + nPos + 1, (m_nSize - 1 - nPos) * sizeof(T));
        }
        --m_nSize;
    }

    // Drops the last nCount elements.
    void erase_back(std::size_t nCount) { m_nSize -= std::min(nCount, m_nSize); }

    // Erases the elements at the given positions, ascending and distinct, in one pass over the
    // shorter side: the elements before the last position move up, or those after the first down.
    template <typename Positions> void erase_sorted(const Positions& positions)
    {
        if (positions.empty())
            return;
        T* const pData = m_pBuffer.get() + m_nBegin;
        const std::size_t nRemoved = positions.size();
        if (positions.back() + 1 - nRemoved < m_nSize - positions.front() - nRemoved) {
            // Each run of kept elements between two removed ones moves up at once, the last run first.
            T* pTo = pData + positions.back() + 1;
            for (std::size_t k = nRemoved; k-- > 0;) {
                const std::size_t nRunBegin = k > 0 ? positions[k - 1] + 1 : 0;
                const std::size_t nRun = positions[k] - nRunBegin;
                pTo -= nRun;
                Move(pTo, pData + nRunBegin, nRun);
            }
            m_nBegin += nRemoved;
        } else {
            T* pTo = pData + positions.front();
            for (std::size_t k = 0; k < nRemoved; ++k) {
                const std::size_t nRunEnd = k + 1 < nRemoved ? positions[k + 1] : m_nSize;
                const std::size_t nRun = nRunEnd - positions[k] - 1;
                Move(pTo, pData + positions[k] + 1, nRun);
                pTo += nRun;
            }
        }
        m_nSize -= nRemoved;
    }

    // Reorders the elements: element i becomes the one that stood at order[i], a permutation.
    void permute(const std::vector<std::uint32_t>& order)
    {
        CBuffer pBuffer = Allocate(m_nCapacity);
        const T* const pOld = m_pBuffer.get() + m_nBegin;
        T* const pNew = pBuffer.get() + m_nBegin;
        for (std::size_t i = 0; i < m_nSize; ++i)
            pNew[i] = pOld[order[i]];
        m_pBuffer = std::move(pBuffer);
    }

    // Makes room to grow to nTotal elements at either end without moving them again. The room
    // left on each side is only address space until elements go there.
    void reserve(std::size_t nTotal)
    {
        if (nTotal <= m_nSize)
            return;
        const std::size_t nRoom = nTotal - m_nSize + nTotal / 8;
        if (m_nBegin >= nRoom && m_nCapacity - m_nBegin - m_nSize >= nRoom)
            return;
        // The elements start on a huge page when the buffer has them, so that they fill whole ones.
        const std::size_t nBegin = nRoom * sizeof(T) >= nHugePage ? RoundToHugePages(nRoom) : nRoom;
        Reallocate(nBegin + m_nSize + nRoom, nBegin);
    }

private:
    void MakeRoom(bool bFront)
    {
        const std::size_t nFree = m_nCapacity - m_nSize;
        // Re-centring pays for itself when it leaves at least a quarter of the elements' worth of
        // room on the side that ran out; otherwise grow by half as much again.
        if (nFree >= 2 && nFree >= m_nSize / 2) {
            const std::size_t nBegin = bFront ? nFree - nFree / 4 : nFree / 4;
            std::memmove(m_pBuffer.get() + nBegin, m_pBuffer.get() + m_nBegin, m_nSize * sizeof(T));
            m_nBegin = nBegin;
            return;
        }
        const std::size_t nCapacity = std::max<std::size_t>(16, m_nSize + m_nSize / 2 + 1);
        const std::size_t nNewFree = nCapacity - m_nSize;
        // The side that ran out gets most of the new room: rows mostly go in at one end.
        Reallocate(nCapacity, bFront ? nNewFree - nNewFree / 8 : nNewFree / 8);
    }

    void Reallocate(std::size_t nCapacity, std::size_t nBegin)
    {
        CBuffer pBuffer = Allocate(nCapacity);
        if (m_nSize)
            std::memcpy(pBuffer.get() + nBegin, m_pBuffer.get() + m_nBegin, m_nSize * sizeof(T));
        m_pBuffer = std::move(pBuffer);
        m_nCapacity = nCapacity;
        m_nBegin = nBegin;
    }

    struct CFree
    {
        void operator()(T* p) const { std::free(p); }
    };
    using CBuffer = std::unique_ptr<T[], CFree>;

    // The runs between erased elements are often one or two long: those are moved one by one.
    static void Move(T* pTo, const T* pFrom, std::size_t nCount)
    {
        if (nCount > 4) {
            std::memmove(pTo, pFrom, nCount * sizeof(T));
        } else if (pTo < pFrom) {
            for (std::size_t i = 0; i < nCount; ++i)
                pTo[i] = pFrom[i];
        } else {
            for (std::size_t i = nCount; i-- > 0;)
                pTo[i] = pFrom[i];
        }
    }

    static constexpr std::size_t nHugePage = std::size_t{2} << 20;

    // Whole huge pages' worth of elements, at least nCount.
    static std::size_t RoundToHugePages(std::size_t nCount)
    {
        constexpr std::size_t nPerPage = nHugePage / sizeof(T);
        return (nCount + nPerPage - 1) / nPerPage * nPerPage;
    }

    // A buffer of several huge pages starts on one and may be backed by them: a million rows then
    // take a few faults of fresh memory, not thousands. Pages never touched take no memory.
    static CBuffer Allocate(std::size_t nCount)
    {
        const std::size_t nBytes = std::max<std::size_t>(1, nCount) * sizeof(T);
        void* p = nullptr;
        if (nBytes >= 2 * nHugePage) {
            const std::size_t nRounded = (nBytes + nHugePage - 1) & ~(nHugePage - 1);
            p = std::aligned_alloc(nHugePage, nRounded);
#ifdef MADV_HUGEPAGE
            if (p)
                ::madvise(p, nRounded, MADV_HUGEPAGE);
#endif
        } else {
            p = std::malloc(nBytes);
        }
        if (!p)
            throw std::bad_alloc();
        return CBuffer(static_cast<T*>(p));
    }

    // Many elements appended at once have their memory mapped in one call, where touching it would
    // take a fault per page: filling a million rows is then no slower than the writing itself.
    static void Populate([[maybe_unused]] T* p, [[maybe_unused]] std::size_t nCount)
    {
#ifdef MADV_POPULATE_WRITE
        constexpr std::uintptr_t nPage = 4096;
        const auto nFrom = (reinterpret_cast<std::uintptr_t>(p) + nPage - 1) & ~(nPage - 1);
        const auto nTo = reinterpret_cast<std::uintptr_t>(p + nCount) & ~(nPage - 1);
        if (nTo >= nFrom + 64 * nPage)
            ::madvise(reinterpret_cast<void*>(nFrom), nTo - nFrom, MADV_POPULATE_WRITE);
#endif
    }

    CBuffer m_pBuffer;
    std::size_t m_nCapacity = 0;
    std::size_t m_nBegin = 0;
    std::size_t m_nSize = 0;
};
