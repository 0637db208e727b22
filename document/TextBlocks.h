// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhraseText.h"

#include <cstddef>
#include <cstdint>

// Lays the texts of phrases read from a file one after another in large blocks, so that a million
// texts cost their bytes and reading them makes no call to the allocator per phrase. Each text
// holds its block; a block goes back to the system when its last text ends.
class CTextBlockWriter
{
public:
    // nExpectedBytes: about how much is to be laid, so that a small document's block is not given
    // huge pages, nor mapped whole.
    explicit CTextBlockWriter(std::int64_t nExpectedBytes = 0) : m_bLarge(nExpectedBytes >= BlockSize()) {}
    // Lets go of the block being filled; its texts keep it.
    ~CTextBlockWriter();
    CTextBlockWriter(const CTextBlockWriter&) = delete;
    CTextBlockWriter& operator=(const CTextBlockWriter&) = delete;

    static std::int64_t BlockSize();
    // The longest text Room() takes.
    static std::uint32_t MaxUnits();

    // Where the next text's nUnits units go, for the caller to write them there before Commit();
    // null when nUnits is above MaxUnits() or no memory is left for a block. Inline: a file's
    // reader asks for every record.
    char16_t* Room(std::uint32_t nUnits)
    {
        if (std::size_t(m_pEnd - m_pNext) >= std::size_t(nUnits) * 2 && nUnits != 0)
            return reinterpret_cast<char16_t*>(m_pNext);
        return NewRoom(nUnits);
    }
    // The text of the units written at Room(nUnits); bHasZero, when given, says whether they hold a
    // zero unit.
    CPhraseText Commit(std::uint32_t nUnits)
    {
        return Commit(nUnits, [](char16_t* p, std::uint32_t n) { return CPhraseText::Borrow(p, n); });
    }
    CPhraseText Commit(std::uint32_t nUnits, bool bHasZero)
    {
        return Commit(
            nUnits, [bHasZero](char16_t* p, std::uint32_t n) { return CPhraseText::Borrow(p, n, bHasZero); });
    }

private:
    template <typename Borrow> CPhraseText Commit(std::uint32_t nUnits, const Borrow& borrow)
    {
        if (nUnits == 0)
            return {};
        auto* const pUnits = reinterpret_cast<char16_t*>(m_pNext);
        m_pNext += std::size_t(nUnits) * 2;
        ++m_nTexts;
        return borrow(pUnits, nUnits);
    }
    char16_t* NewRoom(std::uint32_t nUnits);
    // Lets go of the block being filled, with the holds it took for texts that were never laid.
    void LeaveBlock();

    char* m_pBlock = nullptr;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    // The texts laid in the block being filled: it was given a hold for each text it could take
    // when it was mapped, so that laying one costs no atomic operation.
    std::uint32_t m_nTexts = 0;
    bool m_bLarge;
};

// A borrowed text lets go of the block its units lie in.
void ReleaseTextBlock(const char16_t* pUnits, std::uint32_t nTexts = 1);

// Lets go of many borrowed texts' blocks at once: texts of one block in a row cost one release of
// it, as a list that removes or drops many phrases read from one file has them.
class CTextBlockReleaser
{
public:
    CTextBlockReleaser() = default;
    ~CTextBlockReleaser() { Flush(); }
    CTextBlockReleaser(const CTextBlockReleaser&) = delete;
    CTextBlockReleaser& operator=(const CTextBlockReleaser&) = delete;

    void Add(const char16_t* pUnits)
    {
        const std::uintptr_t nBlock = reinterpret_cast<std::uintptr_t>(pUnits) & ~(nBlockBytes - 1);
        if (nBlock != m_nBlock) {
            Flush();
            m_nBlock = nBlock;
        }
        ++m_nTexts;
    }
    void Flush()
    {
        if (m_nTexts != 0)
            ReleaseTextBlock(reinterpret_cast<const char16_t*>(m_nBlock), m_nTexts);
        m_nTexts = 0;
    }

    static constexpr std::uintptr_t nBlockBytes = std::uintptr_t{2} << 20;

private:
    std::uintptr_t m_nBlock = 0;
    std::uint32_t m_nTexts = 0;
};
