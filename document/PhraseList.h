// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Phrase.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// The phrases of a document or a file, oldest first, held by value in one array: a phrase costs its
// 40 bytes and its text, and its position finds it at once. A large array lies in memory of its own
// that grows where it is, or is moved by the system without copying, so that the Add that finds
// the array full waits for no copy of a million phrases. Pointers to phrases hold until the next
// change of the list.
class CPhraseList
{
public:
    using value_type = CPhrase;
    using iterator = CPhrase*;
    using const_iterator = const CPhrase*;

    CPhraseList() = default;
    ~CPhraseList();
    CPhraseList(CPhraseList&& other) noexcept;
    CPhraseList& operator=(CPhraseList&& other) noexcept;
    CPhraseList(const CPhraseList&) = delete;
    CPhraseList& operator=(const CPhraseList&) = delete;

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    std::size_t capacity() const { return m_nCapacity; }

    CPhrase* data() { return m_pPhrases; }
    const CPhrase* data() const { return m_pPhrases; }
    CPhrase& operator[](std::size_t i) { return m_pPhrases[i]; }
    const CPhrase& operator[](std::size_t i) const { return m_pPhrases[i]; }
    CPhrase& front() { return m_pPhrases[0]; }
    const CPhrase& front() const { return m_pPhrases[0]; }
    CPhrase& back() { return m_pPhrases[m_nSize - 1]; }
    const CPhrase& back() const { return m_pPhrases[m_nSize - 1]; }
    iterator begin() { return m_pPhrases; }
    iterator end() { return m_pPhrases + m_nSize; }
    const_iterator begin() const { return m_pPhrases; }
    const_iterator end() const { return m_pPhrases + m_nSize; }

    // Room for nCount phrases, so that appending up to them moves none. Throws std::bad_alloc when
    // no memory is left, changing nothing.
    void reserve(std::size_t nCount);
    // The new phrase at the end, made of its fields when they are given.
    template <typename... Fields> CPhrase& emplace_back(Fields&&... fields)
    {
        if (m_nSize == m_nCapacity)
            Grow(m_nSize + 1);
        CPhrase* const pPhrase = new (m_pPhrases + m_nSize) CPhrase{std::forward<Fields>(fields)...};
        ++m_nSize;
        return *pPhrase;
    }
    void push_back(CPhrase&& phrase) { emplace_back() = std::move(phrase); }
    void push_back(const CPhrase& phrase) { emplace_back() = phrase; }
    // Moves every phrase of other to the end, leaving it empty.
    void Append(CPhraseList&& other);
    // Keeps the first nCount phrases (fewer than size()).
    void resize(std::size_t nCount);
    void pop_back() { resize(m_nSize - 1); }
    void clear() { resize(0); }
    // Gives back what the phrases do not use.
    void shrink_to_fit();
    // Removes the phrases at the positions, which ascend and lie below size(), in one pass over the
    // shorter side of them.
    void RemoveAt(const std::vector<std::size_t>& positions);

private:
    void Grow(std::size_t nAtLeast);
    void Reallocate(std::size_t nCapacity);
    void Free();
    void ReleaseFront();
    CPhrase* Base() const { return m_pPhrases - m_nFront; }

    CPhrase* m_pPhrases = nullptr;
    std::size_t m_nSize = 0;
    // Room from the first phrase on.
    std::size_t m_nCapacity = 0;
    // Room before the first phrase, where removed phrases were: a removal moves the shorter side.
    std::size_t m_nFront = 0;
    // The bytes of that room given back to the system.
    std::size_t m_nFrontReleased = 0;
    // The array is mapped memory of its own, not the allocator's.
    bool m_bMapped = false;
};
