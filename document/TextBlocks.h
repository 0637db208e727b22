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
    // null when nUnits is above MaxUnits() or no memory is left for a block.
    char16_t* Room(std::uint32_t nUnits);
    // The text of the units written at Room(nUnits).
    CPhraseText Commit(std::uint32_t nUnits);

private:
    char* m_pBlock = nullptr;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    bool m_bLarge;
};

// A borrowed text lets go of the block its units lie in.
void ReleaseTextBlock(const char16_t* pUnits);
