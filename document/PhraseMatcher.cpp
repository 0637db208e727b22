// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseMatcher.h"

#include <QChar>
#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace {

constexpr char32_t nDropped = 0;

// A code point as Find compares it, or nDropped for a nonspacing mark.
char32_t FoldCodePoint(char32_t nCode)
{
    if (QChar::category(nCode) == QChar::Mark_NonSpacing)
        return nDropped;
    char32_t nFolded = QChar::toCaseFolded(nCode);
    // A few rounds are enough for the deepest canonical decomposition; a decomposition into more
    // than a base and marks (Hangul syllables, some vowel signs) leaves the character whole.
    for (int nRound = 0; nRound < 4 && QChar::decompositionTag(nFolded) == QChar::Canonical; ++nRound) {
        const QString strParts = QChar::decomposition(nFolded);
        const auto parts = strParts.toUcs4();
        if (parts.isEmpty())
            break;
        bool bOnlyMarks = true;
        for (qsizetype i = 1; i < parts.size() && bOnlyMarks; ++i)
            bOnlyMarks = QChar::category(parts[i]) == QChar::Mark_NonSpacing;
        if (!bOnlyMarks)
            break;
        nFolded = QChar::toCaseFolded(parts[0]);
    }
    return nFolded;
}

// Each UTF-16 unit outside the surrogates, folded to one unit, or 0 when dropped (no character
// folds to U+0000, and ASCII never reaches this table). Built once, at the first matcher.
const char16_t* FoldTable()
{
    static const std::unique_ptr<std::array<char16_t, 0x10000>> table = [] {
        auto pTable = std::make_unique<std::array<char16_t, 0x10000>>();
        for (char32_t nUnit = 0; nUnit < 0x10000; ++nUnit) {
            const char32_t nFolded = QChar::isSurrogate(nUnit) ? nUnit : FoldCodePoint(nUnit);
            // A few compatibility ideographs stand for one outside the plane: they stay themselves,
            // in the text and in the phrase alike.
            (*pTable)[nUnit] = char16_t(QChar::requiresSurrogates(nFolded) ? nUnit : nFolded);
        }
        return pTable;
    }();
    return table->data();
}

// Calls take(unit) for each unit of text folded, in order, until take returns true; returns
// whether it did.
template <typename Take> bool ForEachFolded(QStringView text, const char16_t* pTable, Take take)
{
    const char16_t* p = text.utf16();
    const char16_t* const pEnd = p + text.size();
    for (; p != pEnd; ++p) {
        char16_t nUnit = *p;
        if (nUnit < 0x80) {
            if (char16_t(nUnit - u'A') < 26)
                nUnit += u'a' - u'A';
        } else if (!QChar::isSurrogate(nUnit)) {
            nUnit = pTable[nUnit];
            if (nUnit == nDropped)
                continue;
        } else if (QChar::isHighSurrogate(nUnit) && p + 1 != pEnd && QChar::isLowSurrogate(p[1])) {
            const char32_t nFolded = FoldCodePoint(QChar::surrogateToUcs4(nUnit, p[1]));
            ++p;
            if (nFolded == nDropped)
                continue;
            if (QChar::requiresSurrogates(nFolded)) {
                if (take(QChar::highSurrogate(nFolded)) || take(QChar::lowSurrogate(nFolded)))
                    return true;
                continue;
            }
            nUnit = char16_t(nFolded);
        }
        // A lone surrogate is compared as it stands.
        if (take(nUnit))
            return true;
    }
    return false;
}

} // namespace

CPhraseMatcher::CPhraseMatcher(QStringView text)
{
    ForEachFolded(text, FoldTable(), [this](char16_t nUnit) {
        m_folded.push_back(nUnit);
        return false;
    });
    m_fallback.assign(m_folded.size() + 1, 0);
    std::uint32_t k = 0;
    for (std::size_t i = 1; i < m_folded.size(); ++i) {
        while (k > 0 && m_folded[i] != m_folded[k])
            k = m_fallback[k];
        if (m_folded[i] == m_folded[k])
            ++k;
        m_fallback[i + 1] = k;
    }
}

bool CPhraseMatcher::Matches(QStringView phrase) const
{
    const std::size_t nLength = m_folded.size();
    if (nLength == 0)
        return true;
    // Folding never lengthens a text.
    if (std::size_t(phrase.size()) < nLength)
        return false;
    const char16_t* const pFolded = m_folded.data();
    const std::uint32_t* const pFallback = m_fallback.data();
    std::size_t k = 0;
    return ForEachFolded(phrase, FoldTable(), [&](char16_t nUnit) {
        while (k > 0 && pFolded[k] != nUnit)
            k = pFallback[k];
        if (pFolded[k] == nUnit)
            ++k;
        return k == nLength;
    });
}

bool CPhraseMatcher::Narrows(const CPhraseMatcher& previous) const
{
    return m_folded.find(previous.m_folded) != std::u16string::npos;
}
