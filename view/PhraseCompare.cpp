// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseCompare.h"

#include "Phrase.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

// The first four units CompareTexts reads, the first in the top bits, the end of the text read as
// zero units: two of these differ only where the texts differ within those units, the same way.
std::uint64_t TextHint(const CPhraseText& text, bool bBackwards)
{
    const qsizetype n = std::min(text.ZeroFreeSize(), kMaxCompared);
    const qsizetype nEnd = text.ZeroFreeSize();
    const char16_t* const p = text.data();
    std::uint64_t nHint = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const std::uint64_t nUnit = i < n ? p[bBackwards ? nEnd - 1 - i : i] : 0u;
        nHint = (nHint << 16) | nUnit;
    }
    return nHint;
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

namespace {

// A date-time's number: the day count of a valid value where the count runs straight, else one
// that tells nothing (a NaN).
std::uint64_t DateTimeValue(const COleDateTime& value)
{
    const bool bStraight = value.GetStatus() == COleDateTime::valid && COleDateTime::RunsStraight(value.m_dt);
    return std::bit_cast<std::uint64_t>(bStraight ? value.m_dt : std::nan(""));
}

// Two such values compared as == and > compare them (see CompareLaterFirst).
template <bool bLaterFirst> int CompareDateTimeValues(std::uint64_t n1, std::uint64_t n2)
{
    const double d1 = std::bit_cast<double>(n1);
    const double d2 = std::bit_cast<double>(n2);
    if (std::isnan(d1) || std::isnan(d2))
        return nValuesTellNothing;
    if (COleDateTime::AreStraightEqual(d1, d2))
        return 0;
    return (d1 > d2) == bLaterFirst ? -1 : 1;
}

template <bool bCheckedFirst> int CompareQuestionValues(std::uint64_t n1, std::uint64_t n2)
{
    if (n1 == n2)
        return 0;
    return (n1 != 0) == bCheckedFirst ? -1 : 1;
}

template <bool bAscending> int CompareTextValues(std::uint64_t n1, std::uint64_t n2)
{
    if (n1 == n2)
        return nValuesTellNothing;
    return (n1 < n2) == bAscending ? -1 : 1;
}

std::uint64_t QuestionValue(const CPhrase& phrase)
{
    return phrase.m_bQuestion ? 1 : 0;
}

std::uint64_t TimeValue(const CPhrase& phrase)
{
    return DateTimeValue(phrase.m_time);
}

std::uint64_t DateValue(const CPhrase& phrase)
{
    return DateTimeValue(phrase.m_date);
}

std::uint64_t PhraseValue(const CPhrase& phrase)
{
    return TextHint(phrase.m_strPhrase, false);
}

std::uint64_t BackwardsValue(const CPhrase& phrase)
{
    return TextHint(phrase.m_strPhrase, true);
}

} // namespace

CPhraseValues QuestionValues(bool bAscending)
{
    return {&QuestionValue, bAscending ? &CompareQuestionValues<true> : &CompareQuestionValues<false>};
}

CPhraseValues TimeValues(bool bAscending)
{
    return {&TimeValue, bAscending ? &CompareDateTimeValues<true> : &CompareDateTimeValues<false>};
}

CPhraseValues DateValues(bool bAscending)
{
    return {&DateValue, bAscending ? &CompareDateTimeValues<true> : &CompareDateTimeValues<false>};
}

CPhraseValues PhraseValues(bool bAscending)
{
    return {&PhraseValue, bAscending ? &CompareTextValues<true> : &CompareTextValues<false>};
}

CPhraseValues BackwardsValues(bool bAscending)
{
    return {&BackwardsValue, bAscending ? &CompareTextValues<true> : &CompareTextValues<false>};
}
