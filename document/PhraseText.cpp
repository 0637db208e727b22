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
    Release();
    m_nTagged = other.m_nTagged;
    m_nSize = other.m_nSize;
    other.m_nTagged = 0;
    other.m_nSize = 0;
    return *this;
}

CPhraseText& CPhraseText::operator=(QStringView text)
{
    // Randomize and Reverse keep the length: the units are overwritten where they are.
    if (m_nTagged && qsizetype(m_nSize) == text.size()) {
        std::memmove(Units(), text.utf16(), std::size_t(m_nSize) * 2);
        TagZero();
        return *this;
    }
    // Made before the old units go: text may lie inside them.
    CPhraseText fresh;
    fresh.Assign(text);
    Release();
    m_nTagged = fresh.m_nTagged;
    m_nSize = fresh.m_nSize;
    fresh.m_nTagged = 0;
    fresh.m_nSize = 0;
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
    m_nTagged = reinterpret_cast<std::uintptr_t>(pUnits);
    m_nSize = nUnits;
    TagZero();
}

qsizetype CPhraseText::ZeroFreeSize() const
{
    if (!(m_nTagged & nHasZero))
        return m_nSize;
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
    void* const pUnits = std::malloc(std::size_t(nUnits) * 2);
    if (!pUnits)
        throw std::bad_alloc();
    std::memcpy(pUnits, text.utf16(), std::size_t(nUnits) * 2);
    m_nTagged = reinterpret_cast<std::uintptr_t>(pUnits) | nOwned;
    m_nSize = nUnits;
    TagZero();
}

void CPhraseText::Release()
{
    if (m_nTagged & nOwned)
        std::free(Units());
    m_nTagged = 0;
    m_nSize = 0;
}

void CPhraseText::TagZero()
{
    m_nTagged &= ~nHasZero;
    if (HasZero(Units(), m_nSize))
        m_nTagged |= nHasZero;
}
