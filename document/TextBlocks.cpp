// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextBlocks.h"

#include <atomic>
#include <new>

#include <sys/mman.h>

namespace {

// Blocks are aligned to their size, so a text finds its block's header from its own address. The
// size is that of a huge page, which the system may then use for a large document. First touches
// of fresh memory are most of the cost of reading a large file, so a large document's blocks are
// mapped whole at once.
constexpr std::size_t nBlockSize = CTextBlockReleaser::nBlockBytes;

struct CBlockHeader
{
    // The texts alive in the block and, while a writer still fills it, one for every text it may
    // yet lay and one for the writer.
    std::atomic<std::uint32_t> nHolds;
};

constexpr std::size_t nHeaderSize = 8;
static_assert(sizeof(CBlockHeader) <= nHeaderSize);
// Every text holds at least one unit.
constexpr std::uint32_t nMostTexts = (nBlockSize - nHeaderSize) / 2;

CBlockHeader* HeaderOf(const void* p)
{
    return reinterpret_cast<CBlockHeader*>(reinterpret_cast<std::uintptr_t>(p) & ~(nBlockSize - 1));
}

char* MapBlock(bool bLarge)
{
    // Twice the size, then what lies outside the aligned middle is given back.
    void* const pMapped =
        ::mmap(nullptr, 2 * nBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMapped == MAP_FAILED)
        return nullptr;
    const auto nMapped = reinterpret_cast<std::uintptr_t>(pMapped);
    const std::uintptr_t nBlock = (nMapped + nBlockSize - 1) & ~(nBlockSize - 1);
    if (nBlock > nMapped)
        ::munmap(pMapped, nBlock - nMapped);
    if (nBlock + nBlockSize < nMapped + 2 * nBlockSize)
        ::munmap(reinterpret_cast<void*>(nBlock + nBlockSize),
                 nMapped + 2 * nBlockSize - nBlock - nBlockSize);
    char* const pBlock = reinterpret_cast<char*>(nBlock);
    if (bLarge) {
#ifdef MADV_HUGEPAGE
        ::madvise(pBlock, nBlockSize, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
        // One call maps the whole block, where touching it would take a fault per page; older
        // systems refuse it and fault as before.
        ::madvise(pBlock, nBlockSize, MADV_POPULATE_WRITE);
#endif
    }
    new (pBlock) CBlockHeader{nMostTexts + 1};
    return pBlock;
}

void Release(CBlockHeader* pHeader, std::uint32_t nHolds = 1)
{
    if (pHeader->nHolds.fetch_sub(nHolds, std::memory_order_acq_rel) == nHolds)
        ::munmap(pHeader, nBlockSize);
}

} // namespace

CTextBlockWriter::~CTextBlockWriter()
{
    LeaveBlock();
}

void CTextBlockWriter::LeaveBlock()
{
    if (m_pBlock)
        Release(HeaderOf(m_pBlock), nMostTexts - m_nTexts + 1);
    m_pBlock = nullptr;
    m_nTexts = 0;
}

std::int64_t CTextBlockWriter::BlockSize()
{
    return std::int64_t(nBlockSize);
}

std::uint32_t CTextBlockWriter::MaxUnits()
{
    return std::uint32_t((nBlockSize - nHeaderSize) / 2);
}

char16_t* CTextBlockWriter::NewRoom(std::uint32_t nUnits)
{
    // An empty text takes no room and no hold, but the reader still wants somewhere to copy none to.
    static char16_t nowhere;
    if (nUnits == 0)
        return &nowhere;
    if (nUnits > MaxUnits())
        return nullptr;
    char* const pBlock = MapBlock(m_bLarge);
    if (!pBlock)
        return nullptr;
    LeaveBlock();
    m_pBlock = pBlock;
    m_pNext = pBlock + nHeaderSize;
    m_pEnd = pBlock + nBlockSize;
    return reinterpret_cast<char16_t*>(m_pNext);
}

void ReleaseTextBlock(const char16_t* pUnits, std::uint32_t nTexts)
{
    Release(HeaderOf(pUnits), nTexts);
}
