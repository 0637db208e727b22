// SPDX-License-Identifier: GPL-3.0-or-later
#include "Phrase.h"
#include "PhraseCompare.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(CPhrase)

namespace {

using PhraseCompare = int (*)(const CPhrase&, const CPhrase&);

struct CComparisonPair
{
    PhraseCompare pfnAscending;
    PhraseCompare pfnDescending;
};

// By column index, as the header sort picks them.
const CComparisonPair columnComparisons[] = {
    {&CompareQuestionAsc, &CompareQuestionDesc},   {&CompareTimeAsc, &CompareTimeDesc},
    {&CompareDateAsc, &CompareDateDesc},           {&ComparePhraseAsc, &ComparePhraseDesc},
    {&CompareBackwardsAsc, &CompareBackwardsDesc},
};

// The numbers a sort compares the same columns by.
CPhraseValues (*const columnValues[])(bool bAscending) = {&QuestionValues, &TimeValues, &DateValues,
                                                          &PhraseValues, &BackwardsValues};

int Sign(int n)
{
    return (n > 0) - (n < 0);
}

constexpr double dSecond = 1.0 / 86400.0;
constexpr double dDay = 46370.5; // Monday, December 14, 2026, noon

CPhrase Text(const QString& strText)
{
    CPhrase phrase;
    phrase.m_strPhrase = strText;
    return phrase;
}

CPhrase Question(bool bQuestion)
{
    CPhrase phrase;
    phrase.m_bQuestion = bQuestion;
    return phrase;
}

CPhrase Time(double dt, std::int32_t status = COleDateTime::valid)
{
    CPhrase phrase;
    phrase.m_time = COleDateTime(dt, status);
    return phrase;
}

CPhrase Date(double dt, std::int32_t status = COleDateTime::valid)
{
    CPhrase phrase;
    phrase.m_date = COleDateTime(dt, status);
    return phrase;
}

QString Repeat(QChar c, int nCount)
{
    return QString(nCount, c);
}

QString WithZero(const QString& strBefore, const QString& strAfter)
{
    return strBefore + QChar(u'\0') + strAfter;
}

} // namespace

class TestPhraseCompare : public QObject
{
    Q_OBJECT

private slots:
    void comparisons_data();
    void comparisons();
    void valuesTellTheCommonCases_data();
    void valuesTellTheCommonCases();
};

void TestPhraseCompare::comparisons_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<CPhrase>("p1");
    QTest::addColumn<CPhrase>("p2");
    QTest::addColumn<int>("ascending");
    QTest::addColumn<int>("descending");

    QTest::newRow("question: checked before unchecked") << 0 << Question(true) << Question(false) << -1 << 1;
    QTest::newRow("question: unchecked after checked") << 0 << Question(false) << Question(true) << 1 << -1;
    QTest::newRow("question: both checked") << 0 << Question(true) << Question(true) << 0 << 0;

    QTest::newRow("time: 0.4 s apart are equal") << 1 << Time(dDay + 0.4 * dSecond) << Time(dDay) << 0 << 0;
    QTest::newRow("time: 0.6 s later goes first") << 1 << Time(dDay + 0.6 * dSecond) << Time(dDay) << -1 << 1;
    QTest::newRow("time: 0.6 s earlier goes second")
        << 1 << Time(dDay) << Time(dDay + 0.6 * dSecond) << 1 << -1;
    QTest::newRow("time: the date it carries counts") << 1 << Time(dDay + 1) << Time(dDay) << -1 << 1;
    QTest::newRow("time: before 1899 on a continuous line") << 1 << Time(-1.5) << Time(-1.25) << -1 << 1;
    QTest::newRow("time: null and null are equal")
        << 1 << Time(1.0, COleDateTime::null) << Time(2.0, COleDateTime::null) << 0 << 0;
    QTest::newRow("time: valid and null") << 1 << Time(dDay) << Time(dDay, COleDateTime::null) << 1 << -1;
    QTest::newRow("time: null and valid") << 1 << Time(dDay, COleDateTime::null) << Time(dDay) << 1 << -1;
    QTest::newRow("time: invalid never equal")
        << 1 << Time(dDay, COleDateTime::invalid) << Time(dDay, COleDateTime::invalid) << 1 << -1;
    QTest::newRow("time: status 7 never equal") << 1 << Time(dDay, 7) << Time(dDay, 7) << 1 << -1;
    QTest::newRow("time: a valid NaN is never equal")
        << 1 << Time(std::nan("")) << Time(std::nan("")) << 1 << -1;
    QTest::newRow("time: just before day 0") << 1 << Time(-0.2 * dSecond) << Time(0.2 * dSecond) << 0 << 0;
    QTest::newRow("time: on both sides of day 0") << 1 << Time(-0.25) << Time(0.25) << 1 << -1;

    QTest::newRow("date: 0.4 s apart are equal") << 2 << Date(dDay) << Date(dDay - 0.4 * dSecond) << 0 << 0;
    QTest::newRow("date: the time of day it carries counts")
        << 2 << Date(dDay + 0.25) << Date(dDay) << -1 << 1;
    QTest::newRow("date: null and valid") << 2 << Date(dDay, COleDateTime::null) << Date(dDay) << 1 << -1;
    QTest::newRow("date: valid and status 7") << 2 << Date(dDay) << Date(dDay, 7) << 1 << -1;

    QTest::newRow("phrase: capital before small") << 3 << Text("Apple") << Text("apple") << -32 << 32;
    QTest::newRow("phrase: B before a") << 3 << Text("B") << Text("a") << -31 << 31;
    QTest::newRow("phrase: a prefix goes first") << 3 << Text("app") << Text("apple") << -108 << 108;
    QTest::newRow("phrase: equal texts") << 3 << Text("apple") << Text("apple") << 0 << 0;
    QTest::newRow("phrase: units are unsigned")
        << 3 << Text(QString(QChar(0xE000))) << Text("a") << 0xE000 - 0x61 << 0x61 - 0xE000;
    QTest::newRow("phrase: 255 units agree")
        << 3 << Text(Repeat('x', 255) + "a") << Text(Repeat('x', 255) + "b") << 0 << 0;
    QTest::newRow("phrase: 254 units agree")
        << 3 << Text(Repeat('x', 254) + "a") << Text(Repeat('x', 254) + "b") << -1 << 1;
    QTest::newRow("phrase: an embedded zero ends the text")
        << 3 << Text(WithZero("ab", "c")) << Text(WithZero("ab", "d")) << 0 << 0;
    QTest::newRow("phrase: zero against the end") << 3 << Text("ab") << Text(WithZero("ab", "c")) << 0 << 0;
    QTest::newRow("phrase: the fourth unit differs") << 3 << Text("abcd") << Text("abce") << -1 << 1;
    QTest::newRow("phrase: alike in four units") << 3 << Text("abcdX") << Text("abcdY") << -1 << 1;
    QTest::newRow("phrase: empty against a zero unit") << 3 << Text("") << Text(WithZero("", "a")) << 0 << 0;
    QTest::newRow("phrase: a surrogate pair")
        << 3 << Text(QStringLiteral("\U0001F600")) << Text("z") << 0xD83D - 0x7A << 0x7A - 0xD83D;

    QTest::newRow("backwards: last units first") << 4 << Text("xa") << Text("xB") << 31 << -31;
    QTest::newRow("backwards: a suffix goes first") << 4 << Text("ple") << Text("apple") << -112 << 112;
    QTest::newRow("backwards: last 255 units agree")
        << 4 << Text("a" + Repeat('x', 255)) << Text("b" + Repeat('x', 255)) << 0 << 0;
    QTest::newRow("backwards: last 254 units agree")
        << 4 << Text("a" + Repeat('x', 254)) << Text("b" + Repeat('x', 254)) << -1 << 1;
    QTest::newRow("backwards: read from before the first zero")
        << 4 << Text(WithZero("ab", "z")) << Text("ab") << 0 << 0;
    QTest::newRow("backwards: zero-ended texts compare their starts")
        << 4 << Text(WithZero("ab", "z")) << Text(WithZero("cb", "z")) << -2 << 2;
}

void TestPhraseCompare::comparisons()
{
    QFETCH(int, column);
    QFETCH(CPhrase, p1);
    QFETCH(CPhrase, p2);
    QFETCH(int, ascending);
    QFETCH(int, descending);

    QCOMPARE(columnComparisons[column].pfnAscending(p1, p2), ascending);
    QCOMPARE(columnComparisons[column].pfnDescending(p1, p2), descending);

    // The numbers, where they tell anything, tell what the comparison does.
    for (const bool bAscending : {true, false}) {
        const CPhraseValues values = columnValues[column](bAscending);
        const int nByValues = values.pfnCompare(values.pfnValue(p1), values.pfnValue(p2));
        if (nByValues != nValuesTellNothing)
            QCOMPARE(Sign(nByValues), Sign(bAscending ? ascending : descending));
    }
}

// The numbers decide the common cases themselves, so that a sort reads no phrase for them.
void TestPhraseCompare::valuesTellTheCommonCases_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<CPhrase>("p1");
    QTest::addColumn<CPhrase>("p2");

    QTest::newRow("question") << 0 << Question(true) << Question(false);
    QTest::newRow("valid times") << 1 << Time(dDay) << Time(dDay + 5 * dSecond);
    QTest::newRow("valid times alike") << 1 << Time(dDay) << Time(dDay + 0.1 * dSecond);
    QTest::newRow("valid dates") << 2 << Date(dDay) << Date(dDay - 3);
    QTest::newRow("texts differing early") << 3 << Text("apple") << Text("apricot");
    QTest::newRow("texts differing late") << 4 << Text("xyz1") << Text("xyz2");
}

void TestPhraseCompare::valuesTellTheCommonCases()
{
    QFETCH(int, column);
    QFETCH(CPhrase, p1);
    QFETCH(CPhrase, p2);

    const CPhraseValues values = columnValues[column](true);
    QVERIFY(values.pfnCompare(values.pfnValue(p1), values.pfnValue(p2)) != nValuesTellNothing);
}

QTEST_APPLESS_MAIN(TestPhraseCompare)
#include "tst_phrasecompare.moc"
