// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseList.h"

#include "TextBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace {

// From this size on the array has memory of its own, which the system grows or moves by its page
// tables; below it, the allocator's.
constexpr std::size_t nMapBytes = std::size_t{1} << 20;
constexpr std::size_t nPageBytes = 4096;

std::size_t MappedBytes(std::size_t nSlots)
{
    return (nSlots * sizeof(CPhrase) + nPageBytes - 1) & ~(nPageBytes - 1);
}

void AdviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t nBytes)
{
#ifdef MADV_HUGEPAGE
    ::madvise(p, nBytes, MADV_HUGEPAGE);
#endif
}

// Phrases are moved as bytes: nothing in one points into it. A few, as a removal of every other
// phrase leaves between two gaps, are copied in place rather than through a call.
void Relocate(CPhrase* pTo, const CPhrase* pFrom, std::size_t nCount)
{
    if (nCount <= 4) {
        // Eight bytes at a time, from the end when moving up, so that no byte is overwritten unread:
        // phrases move by whole phrases, farther than eight bytes.
        char* const pToBytes = reinterpret_cast<char*>(pTo);
        const char* const pFromBytes = reinterpret_cast<const char*>(pFrom);
        const std::size_t nBytes = nCount * sizeof(CPhrase);
        std::uint64_t nWord;
        if (pTo < pFrom) {
            for (std::size_t i = 0; i < nBytes; i += 8) {
                std::memcpy(&nWord, pFromBytes + i, 8);
                std::memcpy(pToBytes + i, &nWord, 8);
            }
        } else {
            for (std::size_t i = nBytes; i > 0; i -= 8) {
                std::memcpy(&nWord, pFromBytes + i - 8, 8);
                std::memcpy(pToBytes + i - 8, &nWord, 8);
            }
        }
        return;
    }
    std::memmove(static_cast<void*>(pTo), static_cast<const void*>(pFrom), nCount * sizeof(CPhrase));
}

// Ends a phrase, its text's block let go of through releaser with others.
void End(CPhrase& phrase, CTextBlockReleaser& releaser)
{
    phrase.m_strPhrase.Release(releaser);
    std::destroy_at(&phrase);
}

// Ends phrases, their texts' blocks let go of together.
void Destroy(CPhrase* pFirst, CPhrase* pLast)
{
    CTextBlockReleaser releaser;
    for (CPhrase* p = pFirst; p != pLast; ++p)
        End(*p, releaser);
}

} // namespace

CPhraseList::~CPhraseList()
{
    Free();
}

CPhraseList::CPhraseList(CPhraseList&& other) noexcept
    : m_pPhrases(std::exchange(other.m_pPhrases, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)),
      m_nCapacity(std::exchange(other.m_nCapacity, 0)), m_nFront(std::exchange(other.m_nFront, 0)),
      m_nFrontReleased(std::exchange(other.m_nFrontReleased, 0)),
      m_bMapped(std::exchange(other.m_bMapped, false))
{
}

CPhraseList& CPhraseList::operator=(CPhraseList&& other) noexcept
{
    if (this != &other) {
        Free();
        m_pPhrases = std::exchange(other.m_pPhrases, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_nCapacity = std::exchange(other.m_nCapacity, 0);
        m_nFront = std::exchange(other.m_nFront, 0);
        m_nFrontReleased = std::exchange(other.m_nFrontReleased, 0);
        m_bMapped = std::exchange(other.m_bMapped, false);
    }
    return *this;
}

void CPhraseList::Free()
{
    Destroy(m_pPhrases, m_pPhrases + m_nSize);
    if (m_bMapped)
        ::munmap(Base(), MappedBytes(m_nFront + m_nCapacity));
    else
        std::free(static_cast<void*>(Base()));
    m_pPhrases = nullptr;
    m_nSize = 0;
    m_nCapacity = 0;
    m_nFront = 0;
    m_nFrontReleased = 0;
    m_bMapped = false;
}

void CPhraseList::Reallocate(std::size_t nCapacity)
{
    if (nCapacity > std::size_t(-1) / sizeof(CPhrase) / 2 - m_nFront)
        throw std::bad_alloc();
    const std::size_t nSlots = m_nFront + nCapacity;
    const std::size_t nBytes = nSlots * sizeof(CPhrase);
    if (nBytes < nMapBytes) {
        if (m_bMapped) {
            void* const pNew = std::malloc(std::max<std::size_t>(nCapacity * sizeof(CPhrase), 1));
            if (!pNew)
                throw std::bad_alloc();
            Relocate(static_cast<CPhrase*>(pNew), m_pPhrases, m_nSize);
            ::munmap(Base(), MappedBytes(m_nFront + m_nCapacity));
            m_pPhrases = static_cast<CPhrase*>(pNew);
            m_nFront = 0;
            m_nFrontReleased = 0;
        } else {
            void* const pNew = std::realloc(static_cast<void*>(Base()), std::max<std::size_t>(nBytes, 1));
            if (!pNew)
                throw std::bad_alloc();
            m_pPhrases = static_cast<CPhrase*>(pNew) + m_nFront;
        }
        m_bMapped = false;
        m_nCapacity = nCapacity;
        return;
    }
    if (m_bMapped) {
        void* const pNew =
            ::mremap(Base(), MappedBytes(m_nFront + m_nCapacity), MappedBytes(nSlots), MREMAP_MAYMOVE);
        if (pNew == MAP_FAILED)
            throw std::bad_alloc();
        m_pPhrases = static_cast<CPhrase*>(pNew) + m_nFront;
    } else {
        void* const pNew = ::mmap(nullptr, MappedBytes(nCapacity), PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pNew == MAP_FAILED)
            throw std::bad_alloc();
        AdviseHugePages(pNew, MappedBytes(nCapacity));
        Relocate(static_cast<CPhrase*>(pNew), m_pPhrases, m_nSize);
        std::free(static_cast<void*>(Base()));
        m_pPhrases = static_cast<CPhrase*>(pNew);
        m_nFront = 0;
        m_nFrontReleased = 0;
    }
    m_bMapped = true;
    m_nCapacity = MappedBytes(m_nFront + nCapacity) / sizeof(CPhrase) - m_nFront;
}

void CPhraseList::reserve(std::size_t nCount)
{
    if (nCount <= m_nCapacity)
        return;
    Reallocate(nCount);
#ifdef MADV_POPULATE_WRITE
    // Room asked for at once is filled at once, as when a file is read: one call maps it, where
    // touching it would take a fault per page.
    if (m_bMapped) {
        const auto nFrom = (reinterpret_cast<std::uintptr_t>(m_pPhrases + m_nSize) + nPageBytes - 1) &
                           ~std::uintptr_t(nPageBytes - 1);
        const auto nTo =
            reinterpret_cast<std::uintptr_t>(m_pPhrases + m_nCapacity) & ~std::uintptr_t(nPageBytes - 1);
        if (nTo > nFrom)
            ::madvise(reinterpret_cast<void*>(nFrom), nTo - nFrom, MADV_POPULATE_WRITE);
    }
#endif
}

void CPhraseList::Grow(std::size_t nAtLeast)
{
    Reallocate(std::max({nAtLeast, 2 * m_nCapacity, std::size_t{16}}));
}

void CPhraseList::Append(CPhraseList&& other)
{
    if (other.empty())
        return;
    if (empty()) {
        *this = std::move(other);
        return;
    }
    if (m_nSize + other.m_nSize > m_nCapacity)
        Grow(m_nSize + other.m_nSize);
    Relocate(m_pPhrases + m_nSize, other.m_pPhrases, other.m_nSize);
    m_nSize += other.m_nSize;
    other.m_nSize = 0;
    other.Free();
}

void CPhraseList::resize(std::size_t nCount)
{
    if (nCount < m_nSize) {
        Destroy(m_pPhrases + nCount, m_pPhrases + m_nSize);
        m_nSize = nCount;
        return;
    }
    reserve(nCount);
    while (m_nSize < nCount)
        emplace_back();
}

void CPhraseList::shrink_to_fit()
{
    if (m_nSize == 0) {
        Free();
        return;
    }
    if (m_nFront != 0) {
        Relocate(Base(), m_pPhrases, m_nSize);
        m_pPhrases = Base();
        m_nCapacity += m_nFront;
        m_nFront = 0;
        m_nFrontReleased = 0;
    }
    if (m_nSize != m_nCapacity)
        Reallocate(m_nSize);
}

void CPhraseList::RemoveAt(const std::vector<std::size_t>& positions)
{
    if (positions.empty())
        return;
    const std::size_t nRemoved = positions.size();
    // One pass over the shorter side: each removed phrase ends as it is passed, and each run of
    // kept phrases between two removed ones moves at once, those before the last removed one up or
    // those after the first one down. The texts' blocks are let go of together.
    CTextBlockReleaser releaser;
    if (positions.back() + 1 - nRemoved < m_nSize - positions.front() - nRemoved) {
        CPhrase* pTo = m_pPhrases + positions.back() + 1;
        for (std::size_t k = nRemoved; k-- > 0;) {
            End(m_pPhrases[positions[k]], releaser);
            const std::size_t nRunBegin = k > 0 ? positions[k - 1] + 1 : 0;
            const std::size_t nRun = positions[k] - nRunBegin;
            pTo -= nRun;
            Relocate(pTo, m_pPhrases + nRunBegin, nRun);
        }
        m_pPhrases += nRemoved;
        m_nFront += nRemoved;
        m_nCapacity -= nRemoved;
        ReleaseFront();
    } else {
        CPhrase* pTo = m_pPhrases + positions.front();
        for (std::size_t k = 0; k < nRemoved; ++k) {
            End(m_pPhrases[positions[k]], releaser);
            const std::size_t nRunEnd = k + 1 < nRemoved ? positions[k + 1] : m_nSize;
            const std::size_t nRun = nRunEnd - positions[k] - 1;
            Relocate(pTo, m_pPhrases + positions[k] + 1, nRun);
            pTo += nRun;
        }
    }
    m_nSize -= nRemoved;
}

void CPhraseList::ReleaseFront()
{
    // The room that removals left before the first phrase is given back a megabyte at a time.
    constexpr std::size_t nStep = std::size_t{1} << 20;
    if (!m_bMapped)
        return;
    const auto nBase = reinterpret_cast<std::uintptr_t>(Base());
    const std::size_t nFree =
        (reinterpret_cast<std::uintptr_t>(m_pPhrases) & ~std::uintptr_t(nPageBytes - 1)) - nBase;
    if (nFree < m_nFrontReleased + nStep)
        return;
    ::madvise(reinterpret_cast<void*>(nBase + m_nFrontReleased), nFree - m_nFrontReleased, MADV_DONTNEED);
    m_nFrontReleased = nFree;
}
