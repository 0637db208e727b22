// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

bool HasZero(const char16_t* pUnits, std::uint32_t nUnits)
{
    return std::find(pUnits, pUnits + nUnits, u'\0') != pUnits + nUnits;
}

} // namespace

CPhraseText::CPhraseText(CPhraseText&& other) noexcept
{
    *this = std::move(other);
}

CPhraseText& CPhraseText::operator=(const CPhraseText& other)
{
    if (this != &other)
        *this = other.View();
    return *this;
}

CPhraseText& CPhraseText::operator=(CPhraseText&& other) noexcept
{
    if (this == &other)
        return *this;
    if (!(other.m_nTagged & nOwned)) {
        // Borrowed units stay with their phrase.
        *this = other.View();
        return *this;
    }
    TakeUnits(other);
    return *this;
}

CPhraseText& CPhraseText::operator=(QStringView text)
{
    // Randomize and Reverse keep the length: the units are overwritten where they are.
    if (m_nTagged && qsizetype(m_nSize) == text.size()) {
        std::memmove(Units(), text.utf16(), std::size_t(m_nSize) * 2);
        Retag();
        return *this;
    }
    // Made before the old units go: text may lie inside them.
    CPhraseText fresh;
    fresh.Assign(text);
    TakeUnits(fresh);
    return *this;
}

CPhraseText::~CPhraseText()
{
    Release();
}

CPhraseText::CPhraseText(char16_t* pUnits, std::uint32_t nUnits)
{
    if (nUnits == 0)
        return;
    SetUnits(pUnits, nUnits, false);
}

qsizetype CPhraseText::UnitsBeforeZero() const
{
    const char16_t* const pUnits = Units();
    return std::find(pUnits, pUnits + m_nSize, u'\0') - pUnits;
}

void CPhraseText::Assign(QStringView text)
{
    m_nTagged = 0;
    m_nSize = 0;
    if (text.isEmpty())
        return;
    // Nothing the program makes comes near 2^32 units; a text that did would not fit the count.
    const auto nUnits =
        std::uint32_t(std::min<qsizetype>(text.size(), std::numeric_limits<std::uint32_t>::max()));
    // malloc's alignment leaves the tag bits free.
    auto* const pUnits = static_cast<char16_t*>(std::malloc(std::size_t(nUnits) * 2));
    if (!pUnits)
        throw std::bad_alloc();
    std::memcpy(pUnits, text.utf16(), std::size_t(nUnits) * 2);
    SetUnits(pUnits, nUnits, true);
}

void CPhraseText::SetUnits(char16_t* pUnits, std::uint32_t nUnits, bool bOwned)
{
    m_nTagged = reinterpret_cast<std::uintptr_t>(pUnits) | (bOwned ? nOwned : 0);
    m_nSize = nUnits;
    Retag();
}

void CPhraseText::TakeUnits(CPhraseText& other)
{
    Release();
    m_nTagged = other.m_nTagged;
    m_nSize = other.m_nSize;
    other.m_nTagged = 0;
    other.m_nSize = 0;
}

void CPhraseText::Release()
{
    if (m_nTagged & nOwned)
        std::free(Units());
    m_nTagged = 0;
    m_nSize = 0;
}

void CPhraseText::Retag()
{
    const char16_t* const pUnits = Units();
    const auto nAddress = reinterpret_cast<std::uintptr_t>(pUnits);
    std::uintptr_t nTagged = nAddress | (m_nTagged & nOwned);
    if (HasZero(pUnits, m_nSize))
        nTagged |= nHasZero;
    else if (m_nSize > 0 && (nAddress >> nLastShift) == 0)
        nTagged |= nHasLast | std::uintptr_t{pUnits[m_nSize - 1]} << nLastShift;
    m_nTagged = nTagged;
}
