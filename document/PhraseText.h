// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDebug>
#include <QString>
#include <QStringView>

#include <cstdint>

// A phrase's text: its UTF-16 units and their count in 12 bytes. The units live either on the heap,
// owned, or right behind their phrase in a block of phrases read from a file, borrowed; a copy or a
// move of a borrowed text gets units of its own, so only the phrase in the block ever points there.
// Packed to 4 bytes so that a phrase holding it stays small: a million phrases are held in memory.
#pragma pack(push, 4)
class CPhraseText
{
public:
    CPhraseText() = default;
    CPhraseText(QStringView text) { Assign(text); }
    CPhraseText(const QString& str) : CPhraseText(QStringView(str)) {}
    CPhraseText(const CPhraseText& other) : CPhraseText(other.View()) {}
    CPhraseText(CPhraseText&& other) noexcept;
    CPhraseText& operator=(const CPhraseText& other);
    CPhraseText& operator=(CPhraseText&& other) noexcept;
    CPhraseText& operator=(QStringView text);
    CPhraseText& operator=(const QString& str) { return *this = QStringView(str); }
    ~CPhraseText();

    // Takes the nUnits units at pUnits, which stay where they are for as long as the text lives.
    // pUnits must be 8-byte aligned; the caller has written them.
    static CPhraseText Borrow(char16_t* pUnits, std::uint32_t nUnits) { return CPhraseText(pUnits, nUnits); }

    const char16_t* data() const { return m_nTagged ? Units() : u""; }
    qsizetype size() const { return m_nSize; }
    bool isEmpty() const { return m_nSize == 0; }
    QStringView View() const { return {data(), size()}; }
    operator QStringView() const { return View(); }
    QString ToString() const { return View().toString(); }

    // The units before the first zero unit; all of them when there is none. Known without a look
    // at the units, for the sort's comparisons.
    qsizetype ZeroFreeSize() const { return m_nTagged & nHasZero ? UnitsBeforeZero() : qsizetype(m_nSize); }

    // The last unit when the text is known to hold no zero unit and the unit is kept beside the
    // address, else -1: the backwards sort then decides most comparisons without reading the units.
    int CachedLastUnit() const { return m_nTagged & nHasLast ? int(m_nTagged >> nLastShift) : -1; }

    friend bool operator==(const CPhraseText& a, QStringView b) { return a.View() == b; }
    friend bool operator==(const CPhraseText& a, const QString& b) { return a.View() == QStringView(b); }
    friend bool operator==(const CPhraseText& a, const CPhraseText& b) { return a.View() == b.View(); }
    friend QDebug operator<<(QDebug debug, const CPhraseText& text) { return debug << text.View(); }

private:
    CPhraseText(char16_t* pUnits, std::uint32_t nUnits);

    // The units' address is 8-byte aligned, and user space addresses leave the top 16 bits of a
    // pointer at zero on the 64-bit systems Linux runs on. The three low bits say what the text knows
    // of its units; the top 16 hold the last unit when nHasLast says so. Where an address did use the
    // top bits, no unit is kept there and nothing else changes.
    static constexpr std::uintptr_t nOwned = 1;
    static constexpr std::uintptr_t nHasZero = 2;
    static constexpr std::uintptr_t nHasLast = 4;
    static constexpr int nLastShift = 48;
    static constexpr std::uintptr_t nAddressMask =
        ((std::uintptr_t{1} << nLastShift) - 1) & ~std::uintptr_t{7};

    char16_t* Units() const
    {
        return reinterpret_cast<char16_t*>(m_nTagged &
                                           (m_nTagged & nHasLast ? nAddressMask : ~std::uintptr_t{7}));
    }
    qsizetype UnitsBeforeZero() const;
    // Takes pUnits, 8-byte aligned, with the tags for what they now hold.
    void SetUnits(char16_t* pUnits, std::uint32_t nUnits, bool bOwned);
    void Assign(QStringView text);
    // Lets go of the units held, then takes other's owned ones, leaving it empty.
    void TakeUnits(CPhraseText& other);
    void Release();
    // The zero tag and the last unit for the units as they now stand.
    void Retag();

    // The count first: a phrase places the text at 4 bytes past an 8-byte boundary, so that the
    // pointer lies on one.
    std::uint32_t m_nSize = 0;
    std::uintptr_t m_nTagged = 0;
};
#pragma pack(pop)
