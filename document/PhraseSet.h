// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Phrase.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// A set of phrases (those Delete removes, those an effect changed), looked up once for each phrase of the
// document: open addressing in one table of at least twice their number, so that a million of them cost
// neither an allocation each nor more than a probe or two per lookup.
class CPhraseSet
{
public:
    explicit CPhraseSet(std::size_t nCount)
        : m_nShift(64 - std::countr_zero(std::bit_ceil(std::max<std::size_t>(16, 2 * nCount)))),
          m_slots(std::size_t{1} << (64 - m_nShift), nullptr)
    {
    }

    void Insert(const CPhrase* pPhrase)
    {
        std::size_t i = Slot(pPhrase);
        while (m_slots[i] && m_slots[i] != pPhrase)
            i = (i + 1) & (m_slots.size() - 1);
        if (!m_slots[i])
            ++m_nCount;
        m_slots[i] = pPhrase;
    }

    std::size_t GetCount() const { return m_nCount; }

    bool Contains(const CPhrase* pPhrase) const
    {
        for (std::size_t i = Slot(pPhrase); m_slots[i]; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i] == pPhrase)
                return true;
        }
        return false;
    }

private:
    // Fibonacci hashing: the product's top bits mix every bit of the address.
    std::size_t Slot(const CPhrase* pPhrase) const
    {
        return std::size_t(
            (std::uint64_t(reinterpret_cast<std::uintptr_t>(pPhrase)) * 0x9E3779B97F4A7C15ull) >> m_nShift);
    }

    int m_nShift;
    std::vector<const CPhrase*> m_slots;
    std::size_t m_nCount = 0;
};
