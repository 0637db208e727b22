// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseCompare.h"

#include "Phrase.h"

#include <algorithm>

namespace {

constexpr qsizetype kMaxCompared = 255;

// Later values go first in the ascending step: equal gives 0, p1 later -1, any other case 1.
int CompareLaterFirst(const COleDateTime& d1, const COleDateTime& d2)
{
    if (d1 == d2)
        return 0;
    return d1 > d2 ? -1 : 1;
}

int CompareEarlierFirst(const COleDateTime& d1, const COleDateTime& d2)
{
    if (d1 == d2)
        return 0;
    return d1 > d2 ? 1 : -1;
}

// wcsncmp over at most 255 units, the end of a text reading as its terminating zero. With bBackwards
// each text is read from the last unit before its first zero, as a copy reversed in place up to its
// terminator would be read, without making the copies. Both directions stop at the same place, the
// first zero, which each text knows without a look at its units.
int CompareTexts(const CPhraseText& t1, const CPhraseText& t2, bool bBackwards)
{
    if (bBackwards) {
        // Most texts differ in their last unit, which the texts keep at hand.
        const int nLast1 = t1.CachedLastUnit();
        const int nLast2 = t2.CachedLastUnit();
        if (nLast1 >= 0 && nLast2 >= 0 && nLast1 != nLast2)
            return nLast1 - nLast2;
    }
    const qsizetype n1 = t1.ZeroFreeSize();
    const qsizetype n2 = t2.ZeroFreeSize();
    const qsizetype nCommon = std::min({n1, n2, kMaxCompared});
    const char16_t* const p1 = t1.data();
    const char16_t* const p2 = t2.data();
    qsizetype i = 0;
    if (bBackwards) {
        while (i < nCommon && p1[n1 - 1 - i] == p2[n2 - 1 - i])
            ++i;
    } else {
        while (i < nCommon && p1[i] == p2[i])
            ++i;
    }
    if (i == kMaxCompared)
        return 0;
    // The first difference, or one text's end against the other's next unit.
    const auto unitAt = [bBackwards, i](const char16_t* p, qsizetype n) {
        return i < n ? unsigned(p[bBackwards ? n - 1 - i : i]) : 0u;
    };
    return int(unitAt(p1, n1)) - int(unitAt(p2, n2));
}

} // namespace

int CompareQuestionAsc(const CPhrase& p1, const CPhrase& p2)
{
    if (p1.m_bQuestion == p2.m_bQuestion)
        return 0;
    return p1.m_bQuestion ? -1 : 1;
}

int CompareQuestionDesc(const CPhrase& p1, const CPhrase& p2)
{
    if (p1.m_bQuestion == p2.m_bQuestion)
        return 0;
    return p1.m_bQuestion ? 1 : -1;
}

int CompareTimeAsc(const CPhrase& p1, const CPhrase& p2)
{
    return CompareLaterFirst(p1.m_time, p2.m_time);
}

int CompareTimeDesc(const CPhrase& p1, const CPhrase& p2)
{
    return CompareEarlierFirst(p1.m_time, p2.m_time);
}

int CompareDateAsc(const CPhrase& p1, const CPhrase& p2)
{
    return CompareLaterFirst(p1.m_date, p2.m_date);
}

int CompareDateDesc(const CPhrase& p1, const CPhrase& p2)
{
    return CompareEarlierFirst(p1.m_date, p2.m_date);
}

int ComparePhraseAsc(const CPhrase& p1, const CPhrase& p2)
{
    return CompareTexts(p1.m_strPhrase, p2.m_strPhrase, false);
}

int ComparePhraseDesc(const CPhrase& p1, const CPhrase& p2)
{
    return CompareTexts(p2.m_strPhrase, p1.m_strPhrase, false);
}

int CompareBackwardsAsc(const CPhrase& p1, const CPhrase& p2)
{
    return CompareTexts(p1.m_strPhrase, p2.m_strPhrase, true);
}

int CompareBackwardsDesc(const CPhrase& p1, const CPhrase& p2)
{
    return CompareTexts(p2.m_strPhrase, p1.m_strPhrase, true);
}
