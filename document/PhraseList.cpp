// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseList.h"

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

std::size_t MappedBytes(std::size_t nCapacity)
{
    return (nCapacity * sizeof(CPhrase) + nPageBytes - 1) & ~(nPageBytes - 1);
}

void AdviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t nBytes)
{
#ifdef MADV_HUGEPAGE
    ::madvise(p, nBytes, MADV_HUGEPAGE);
#endif
}

// Phrases are moved as bytes: nothing in one points into it.
void Relocate(CPhrase* pTo, const CPhrase* pFrom, std::size_t nCount)
{
    std::memmove(static_cast<void*>(pTo), static_cast<const void*>(pFrom), nCount * sizeof(CPhrase));
}

} // namespace

CPhraseList::~CPhraseList()
{
    Free();
}

CPhraseList::CPhraseList(CPhraseList&& other) noexcept
    : m_pPhrases(std::exchange(other.m_pPhrases, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)),
      m_nCapacity(std::exchange(other.m_nCapacity, 0)), m_bMapped(std::exchange(other.m_bMapped, false))
{
}

CPhraseList& CPhraseList::operator=(CPhraseList&& other) noexcept
{
    if (this != &other) {
        Free();
        m_pPhrases = std::exchange(other.m_pPhrases, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_nCapacity = std::exchange(other.m_nCapacity, 0);
        m_bMapped = std::exchange(other.m_bMapped, false);
    }
    return *this;
}

void CPhraseList::Free()
{
    std::destroy_n(m_pPhrases, m_nSize);
    if (m_bMapped)
        ::munmap(m_pPhrases, MappedBytes(m_nCapacity));
    else
        std::free(m_pPhrases);
    m_pPhrases = nullptr;
    m_nSize = 0;
    m_nCapacity = 0;
    m_bMapped = false;
}

void CPhraseList::Reallocate(std::size_t nCapacity)
{
    if (nCapacity > std::size_t(-1) / sizeof(CPhrase) / 2)
        throw std::bad_alloc();
    const std::size_t nBytes = nCapacity * sizeof(CPhrase);
    if (nBytes < nMapBytes) {
        void* pNew = nullptr;
        if (m_bMapped) {
            pNew = std::malloc(std::max<std::size_t>(nBytes, 1));
            if (!pNew)
                throw std::bad_alloc();
            Relocate(static_cast<CPhrase*>(pNew), m_pPhrases, m_nSize);
            ::munmap(m_pPhrases, MappedBytes(m_nCapacity));
        } else {
            pNew = std::realloc(static_cast<void*>(m_pPhrases), std::max<std::size_t>(nBytes, 1));
            if (!pNew)
                throw std::bad_alloc();
        }
        m_pPhrases = static_cast<CPhrase*>(pNew);
        m_bMapped = false;
        m_nCapacity = nCapacity;
        return;
    }
    const std::size_t nMapped = MappedBytes(nCapacity);
    void* pNew = MAP_FAILED;
    if (m_bMapped) {
        pNew = ::mremap(m_pPhrases, MappedBytes(m_nCapacity), nMapped, MREMAP_MAYMOVE);
        if (pNew == MAP_FAILED)
            throw std::bad_alloc();
    } else {
        pNew = ::mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pNew == MAP_FAILED)
            throw std::bad_alloc();
        AdviseHugePages(pNew, nMapped);
        Relocate(static_cast<CPhrase*>(pNew), m_pPhrases, m_nSize);
        std::free(m_pPhrases);
    }
    m_pPhrases = static_cast<CPhrase*>(pNew);
    m_bMapped = true;
    m_nCapacity = nMapped / sizeof(CPhrase);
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
        const auto nTo = reinterpret_cast<std::uintptr_t>(m_pPhrases) + MappedBytes(m_nCapacity);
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
        std::destroy(m_pPhrases + nCount, m_pPhrases + m_nSize);
        m_nSize = nCount;
        return;
    }
    reserve(nCount);
    while (m_nSize < nCount)
        emplace_back();
}

void CPhraseList::shrink_to_fit()
{
    if (m_nSize == m_nCapacity)
        return;
    if (m_nSize == 0) {
        Free();
        return;
    }
    Reallocate(m_nSize);
}

void CPhraseList::RemoveAt(const std::vector<std::size_t>& positions)
{
    if (positions.empty())
        return;
    // Each run of kept phrases between two removed ones moves down at once.
    CPhrase* pTo = m_pPhrases + positions.front();
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::size_t nAt = positions[k];
        std::destroy_at(m_pPhrases + nAt);
        const std::size_t nRunEnd = k + 1 < positions.size() ? positions[k + 1] : m_nSize;
        const std::size_t nRun = nRunEnd - nAt - 1;
        Relocate(pTo, m_pPhrases + nAt + 1, nRun);
        pTo += nRun;
    }
    m_nSize = std::size_t(pTo - m_pPhrases);
}
