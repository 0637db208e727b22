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
    // pUnits must be 4-byte aligned; the caller has written them.
    static CPhraseText Borrow(char16_t* pUnits, std::uint32_t nUnits) { return CPhraseText(pUnits, nUnits); }

    const char16_t* data() const { return m_nTagged ? Units() : u""; }
    qsizetype size() const { return m_nSize; }
    bool isEmpty() const { return m_nSize == 0; }
    QStringView View() const { return {data(), size()}; }
    operator QStringView() const { return View(); }
    QString ToString() const { return View().toString(); }

    // The units before the first zero unit; all of them when there is none. Known without a look
    // at the units, for the sort's comparisons.
    qsizetype ZeroFreeSize() const;

    friend bool operator==(const CPhraseText& a, QStringView b) { return a.View() == b; }
    friend bool operator==(const CPhraseText& a, const QString& b) { return a.View() == QStringView(b); }
    friend bool operator==(const CPhraseText& a, const CPhraseText& b) { return a.View() == b.View(); }
    friend QDebug operator<<(QDebug debug, const CPhraseText& text) { return debug << text.View(); }

private:
    CPhraseText(char16_t* pUnits, std::uint32_t nUnits);

    // The low bits of the units' address, which is 4-byte aligned, say what the text knows of them.
    static constexpr std::uintptr_t nOwned = 1;
    static constexpr std::uintptr_t nHasZero = 2;
    static constexpr std::uintptr_t nTags = nOwned | nHasZero;

    char16_t* Units() const { return reinterpret_cast<char16_t*>(m_nTagged & ~nTags); }
    void Assign(QStringView text);
    void Release();
    // The zero tag for the units as they now stand.
    void TagZero();

    // The count first: a phrase places the text at 4 bytes past an 8-byte boundary, so that the
    // pointer lies on one.
    std::uint32_t m_nSize = 0;
    std::uintptr_t m_nTagged = 0;
};
#pragma pack(pop)
