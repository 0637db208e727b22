// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Phrase.h"

#include <cstddef>
#include <cstdint>

// Lays phrases read from a file one after another in large blocks, each with its text right behind
// it, so that a million phrases cost little more than their bytes in the file and reading them makes
// no call to the allocator per phrase. A block goes back to the system when its last phrase ends.
class CPhraseBlockWriter
{
public:
    // nExpectedBytes: about how much is to be laid, so that a small document's block is not given
    // huge pages, nor mapped whole.
    explicit CPhraseBlockWriter(std::int64_t nExpectedBytes = 0) : m_bLarge(nExpectedBytes >= BlockSize()) {}
    // Lets go of the block being filled; its phrases keep it.
    ~CPhraseBlockWriter();
    CPhraseBlockWriter(const CPhraseBlockWriter&) = delete;
    CPhraseBlockWriter& operator=(const CPhraseBlockWriter&) = delete;

    static std::int64_t BlockSize();
    // The largest text Room() takes.
    static std::uint32_t MaxUnits();

    // Where the next phrase's nUnits units of text go, for the caller to write them there before
    // Commit(); null when nUnits is above MaxUnits() or no memory is left for a block.
    char16_t* Room(std::uint32_t nUnits);
    // The phrase behind whose place the units were written, with that text and nothing else set.
    // End it through its CPhrasePtr.
    CPhrasePtr Commit(std::uint32_t nUnits);

private:
    char* m_pBlock = nullptr;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    bool m_bLarge;
};

// Ends a phrase that New() made.
void DeleteBlockPhrase(CPhrase* pPhrase);
