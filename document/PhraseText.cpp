// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseText.h"

#include "TextBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using CUnits = std::uint16_t __attribute__((vector_size(16)));
constexpr std::uint32_t nStep = sizeof(CUnits) / 2;

bool AnyZero(CUnits zero)
{
    std::uint64_t nHalves[2];
    std::memcpy(nHalves, &zero, sizeof(nHalves));
    return (nHalves[0] | nHalves[1]) != 0;
}

// Eight units a step, in the processor's vector registers where it has them: every text the program
// makes passes here.
bool HasZero(const char16_t* pUnits, std::uint32_t nUnits)
{
    if (nUnits < nStep) {
        unsigned nZero = 0;
        for (std::uint32_t i = 0; i < nUnits; ++i)
            nZero |= pUnits[i] == 0;
        return nZero != 0;
    }
    CUnits zero = {};
    CUnits units;
    for (std::uint32_t i = 0; i + nStep <= nUnits; i += nStep) {
        std::memcpy(&units, pUnits + i, sizeof(units));
        zero |= CUnits(units == 0);
    }
    // The last step overlaps the one before it rather than leaving a tail.
    std::memcpy(&units, pUnits + nUnits - nStep, sizeof(units));
    zero |= CUnits(units == 0);
    return AnyZero(zero);
}

} // namespace

bool CPhraseText::CopyUnits(char16_t* pTo, const void* pFrom, std::uint32_t nUnits)
{
    const auto* const pBytes = static_cast<const char*>(pFrom);
    if (nUnits < nStep) {
        std::memcpy(pTo, pBytes, std::size_t(nUnits) * 2);
        return HasZero(pTo, nUnits);
    }
    CUnits zero = {};
    CUnits units;
    std::uint32_t i = 0;
    for (; i + nStep <= nUnits; i += nStep) {
        std::memcpy(&units, pBytes + 2 * std::size_t(i), sizeof(units));
        std::memcpy(pTo + i, &units, sizeof(units));
        zero |= CUnits(units == 0);
    }
    if (i < nUnits) {
        std::memcpy(&units, pBytes + 2 * std::size_t(nUnits - nStep), sizeof(units));
        std::memcpy(pTo + nUnits - nStep, &units, sizeof(units));
        zero |= CUnits(units == 0);
    }
    return AnyZero(zero);
}


CPhraseText& CPhraseText::operator=(const CPhraseText& other)
{
    if (this != &other)
        *this = other.View();
    return *this;
}

CPhraseText& CPhraseText::operator=(CPhraseText&& other) noexcept
{
    if (this != &other)
        TakeUnits(other);
    return *this;
}

CPhraseText& CPhraseText::operator=(QStringView text)
{
    // Randomize and Reverse keep the length: the units are overwritten where they are.
    if (m_nTagged && size() == text.size()) {
        std::memmove(Units(), text.utf16(), std::size_t(size()) * 2);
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
    return std::find(pUnits, pUnits + size(), u'\0') - pUnits;
}

void CPhraseText::Assign(QStringView text)
{
    m_nTagged = 0;
    m_nSize = 0;
    if (text.isEmpty())
        return;
    // Nothing the program makes comes near a gigabyte of text; the reader refuses a longer one.
    const auto nUnits = std::uint32_t(std::min<qsizetype>(text.size(), MaxSize()));
    // malloc's alignment leaves the tag bit free.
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
    if (m_nTagged) {
        if (m_nTagged & nOwned)
            std::free(Units());
        else
            ReleaseTextBlock(Units());
    }
    m_nTagged = 0;
    m_nSize = 0;
}

void CPhraseText::Release(CTextBlockReleaser& releaser)
{
    if (m_nTagged && !(m_nTagged & nOwned)) {
        releaser.Add(Units());
        m_nTagged = 0;
        m_nSize = 0;
        return;
    }
    Release();
}

void CPhraseText::Retag()
{
    Tag(HasZero(Units(), m_nSize & nSizeMask));
}
