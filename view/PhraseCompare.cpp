#include "PhraseCompare.h"

#include "Phrase.h"

#include <QStringView>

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
// terminator would be read, without making the copies.
int CompareTexts(const QString& s1, const QString& s2, bool bBackwards)
{
    const QChar* const p1 = s1.constData();
    const QChar* const p2 = s2.constData();
    qsizetype n1 = s1.size();
    qsizetype n2 = s2.size();
    if (bBackwards) {
        n1 = QStringView(s1).indexOf(QChar(u'\0'));
        n2 = QStringView(s2).indexOf(QChar(u'\0'));
        if (n1 < 0)
            n1 = s1.size();
        if (n2 < 0)
            n2 = s2.size();
    }
    for (qsizetype i = 0; i < kMaxCompared; ++i) {
        const unsigned c1 = i < n1 ? p1[bBackwards ? n1 - 1 - i : i].unicode() : 0u;
        const unsigned c2 = i < n2 ? p2[bBackwards ? n2 - 1 - i : i].unicode() : 0u;
        if (c1 != c2)
            return int(c1) - int(c2);
        if (c1 == 0)
            return 0;
    }
    return 0;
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
