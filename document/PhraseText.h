// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDebug>
#include <QString>
#include <QStringView>

#include <cstdint>

class CTextBlockReleaser;

// A phrase's text: its UTF-16 units and their count in 12 bytes. The units live either on the heap,
// owned, or in a block of texts read from a file, borrowed: the text holds its block, which goes back
// to the system when its last text ends. A move takes the units along, whatever they are; a copy
// gets units of its own, so no two texts ever share units and either may be changed in place.
// Packed to 4 bytes so that a phrase holding it stays small: a million phrases are held in memory.
#pragma pack(push, 4)
class CPhraseText
{
public:
    CPhraseText() = default;
    CPhraseText(QStringView text) { Assign(text); }
    CPhraseText(const QString& str) : CPhraseText(QStringView(str)) {}
    CPhraseText(const CPhraseText& other) : CPhraseText(other.View()) {}
    CPhraseText(CPhraseText&& other) noexcept : m_nSize(other.m_nSize), m_nTagged(other.m_nTagged)
    {
        other.m_nSize = 0;
        other.m_nTagged = 0;
    }
    CPhraseText& operator=(const CPhraseText& other);
    CPhraseText& operator=(CPhraseText&& other) noexcept;
    CPhraseText& operator=(QStringView text);
    CPhraseText& operator=(const QString& str) { return *this = QStringView(str); }
    ~CPhraseText();

    // The most units a text holds; a longer one is cut there.
    static constexpr std::uint32_t MaxSize() { return nSizeMask; }

    // Takes the nUnits units at pUnits in a block of texts, which stay where they are for as long as
    // the text lives; the caller has written them and given the block a hold for the text.
    static CPhraseText Borrow(char16_t* pUnits, std::uint32_t nUnits) { return CPhraseText(pUnits, nUnits); }
    // The same for units known to hold a zero unit or not; inline, for a file's reader.
    static CPhraseText Borrow(char16_t* pUnits, std::uint32_t nUnits, bool bHasZero)
    {
        CPhraseText text;
        if (nUnits != 0) {
            text.m_nTagged = reinterpret_cast<std::uintptr_t>(pUnits);
            text.m_nSize = nUnits;
            text.Tag(bHasZero);
        }
        return text;
    }
    // Copies nUnits units from pFrom, of any alignment, to pTo and tells whether a zero unit was
    // among them: a file's reader lays a text and learns what it holds in one pass.
    static bool CopyUnits(char16_t* pTo, const void* pFrom, std::uint32_t nUnits);

    const char16_t* data() const { return m_nTagged ? Units() : u""; }
    // Whether the units lie in a block of texts read from a file.
    bool IsInBlock() const { return m_nTagged && !(m_nTagged & nOwned); }
    // Lets go of the units, a block's through releaser, leaving the text empty: for many at once.
    void Release(CTextBlockReleaser& releaser);
    qsizetype size() const { return m_nSize & nSizeMask; }
    bool isEmpty() const { return size() == 0; }
    QStringView View() const { return {data(), size()}; }
    operator QStringView() const { return View(); }
    QString ToString() const { return View().toString(); }

    // The units before the first zero unit; all of them when there is none. Known without a look
    // at the units, for the sort's comparisons.
    qsizetype ZeroFreeSize() const { return m_nSize & nHasZero ? UnitsBeforeZero() : size(); }

    // The last unit when the text is known to hold no zero unit and the unit is kept beside the
    // address, else -1: the backwards sort then decides most comparisons without reading the units.
    int CachedLastUnit() const { return m_nSize & nHasLast ? int(m_nTagged >> nLastShift) : -1; }

    friend bool operator==(const CPhraseText& a, QStringView b) { return a.View() == b; }
    friend bool operator==(const CPhraseText& a, const QString& b) { return a.View() == QStringView(b); }
    friend bool operator==(const CPhraseText& a, const CPhraseText& b) { return a.View() == b.View(); }
    friend QDebug operator<<(QDebug debug, const CPhraseText& text) { return debug << text.View(); }

private:
    CPhraseText(char16_t* pUnits, std::uint32_t nUnits);

    // The units' address is 2-byte aligned, so its lowest bit tells whether they are owned; user
    // space addresses leave the top 16 bits of a pointer at zero on the 64-bit systems Linux runs on,
    // and those hold the last unit when nHasLast says so. The count's top two bits say what the text
    // knows of its units. Where an address did use the top bits, no unit is kept there and nothing
    // else changes. Texts in blocks need no padding between them.
    static constexpr std::uintptr_t nOwned = 1;
    static constexpr std::uint32_t nHasZero = 0x80000000u;
    static constexpr std::uint32_t nHasLast = 0x40000000u;
    static constexpr std::uint32_t nSizeMask = nHasLast - 1;
    static constexpr int nLastShift = 48;
    static constexpr std::uintptr_t nAddressMask = ((std::uintptr_t{1} << nLastShift) - 1) & ~nOwned;

    char16_t* Units() const
    {
        return reinterpret_cast<char16_t*>(m_nTagged & (m_nSize & nHasLast ? nAddressMask : ~nOwned));
    }
    qsizetype UnitsBeforeZero() const;
    // Takes pUnits, 2-byte aligned, with the tags for what they now hold.
    void SetUnits(char16_t* pUnits, std::uint32_t nUnits, bool bOwned);
    void Assign(QStringView text);
    // Lets go of the units held, then takes other's, leaving it empty.
    void TakeUnits(CPhraseText& other);
    void Release();
    // The zero tag and the last unit for the units as they now stand.
    void Retag();
    void Tag(bool bHasZero)
    {
        const char16_t* const pUnits = Units();
        const auto nAddress = reinterpret_cast<std::uintptr_t>(pUnits);
        const std::uint32_t nUnits = m_nSize & nSizeMask;
        std::uintptr_t nTagged = nAddress | (m_nTagged & nOwned);
        std::uint32_t nSize = nUnits;
        if (bHasZero) {
            nSize |= nHasZero;
        } else if (nUnits > 0 && (nAddress >> nLastShift) == 0) {
            nSize |= nHasLast;
            nTagged |= std::uintptr_t{pUnits[nUnits - 1]} << nLastShift;
        }
        m_nTagged = nTagged;
        m_nSize = nSize;
    }

    // The count and its tags first: a phrase places the text at 4 bytes past an 8-byte boundary, so
    // that the pointer lies on one.
    std::uint32_t m_nSize = 0;
    std::uintptr_t m_nTagged = 0;
};
#pragma pack(pop)
