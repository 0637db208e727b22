// SPDX-License-Identifier: GPL-3.0-or-later
#include "Archive.h"
#include "ArchiveTestSupport.h"
#include "PhraseFile.h"
#include "PhrasePositions.h"
#include "TellamoDoc.h"
#include "TextBlocks.h"

#include <QTest>

#include <random>

namespace {

const QString strZeroInside = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");

// The phrases read back from the bytes of a document holding the texts, so that they lie in blocks.
CPhraseList ReadBack(const QStringList& texts)
{
    CTellamoDoc source;
    for (const QString& strText : texts) {
        CPhrase phrase;
        phrase.m_strPhrase = strText;
        phrase.m_date = COleDateTime(46370.0, COleDateTime::valid);
        phrase.m_bQuestion = strText.size() % 2 == 1;
        source.Append(std::move(phrase));
    }
    QByteArray bytes = Store([&](CArchive& ar) { source.Serialize(ar); });
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CPhraseList phrases;
    CArchive ar(&buffer, CArchive::load);
    ReadPhrases(ar, phrases);
    return phrases;
}

QStringList Texts(const CPhraseList& phrases)
{
    QStringList texts;
    for (const CPhrase& phrase : phrases)
        texts.append(phrase.m_strPhrase.ToString());
    return texts;
}

QStringList Numbered(int nCount)
{
    QStringList texts;
    for (int i = 0; i < nCount; ++i)
        texts.append(QStringLiteral("phrase %1").arg(i));
    return texts;
}

} // namespace

class TestPhraseStore : public QObject
{
    Q_OBJECT

private slots:
    void assignments_data();
    void assignments();
    void copiesOutliveTheirBlock();
    void everyLengthForm();
    void listGrowsWithoutLosingPhrases();
    void listRemovesAtPositions_data();
    void listRemovesAtPositions();
    void linksFollowTheirPhrases_data();
    void linksFollowTheirPhrases();
};

void TestPhraseStore::assignments_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("same length, in place") << QStringLiteral("abcde") << QStringLiteral("edcba");
    QTest::newRow("longer") << QStringLiteral("abc") << QStringLiteral("a much longer text");
    QTest::newRow("shorter") << QStringLiteral("a much longer text") << QStringLiteral("abc");
    QTest::newRow("emptied") << QStringLiteral("abc") << QString();
    QTest::newRow("from empty") << QString() << QStringLiteral("abc");
    QTest::newRow("a zero unit comes in place") << QStringLiteral("abxcd") << strZeroInside;
    QTest::newRow("the zero unit goes in place") << strZeroInside << QStringLiteral("abxcd");
    QTest::newRow("a zero unit first") << QStringLiteral("x") << QString(QChar(u'\0'));
    QTest::newRow("odd lengths on both sides") << QStringLiteral("abc") << QStringLiteral("zyxwv");
}

// Each kind of change on a text of its own and on one in a block: the text, where it ends for the
// sort (its first zero unit) and the last unit the backwards sort looks at first all follow.
void TestPhraseStore::assignments()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    const qsizetype nZeroFree = QStringView(after).indexOf(QChar(u'\0')) < 0
                                    ? after.size()
                                    : QStringView(after).indexOf(QChar(u'\0'));

    // The backwards sort's first look: the last unit of a text free of zero units.
    const int nLast = nZeroFree == after.size() && !after.isEmpty() ? after.back().unicode() : -1;

    CPhraseText own(before);
    own = after;
    QCOMPARE(own.ToString(), after);
    QCOMPARE(own.ZeroFreeSize(), nZeroFree);
    QCOMPARE(own.CachedLastUnit(), nLast);

    CPhraseList phrases = ReadBack({QStringLiteral("neighbour"), before, QStringLiteral("next")});
    CPhrase& phrase = phrases[1];
    QCOMPARE(phrase.m_strPhrase.IsInBlock(), !before.isEmpty());
    phrase.m_strPhrase = after;
    QCOMPARE(phrase.m_strPhrase.ToString(), after);
    QCOMPARE(phrase.m_strPhrase.ZeroFreeSize(), nZeroFree);
    QCOMPARE(phrase.m_strPhrase.CachedLastUnit(), nLast);
    // The neighbours in the block are untouched, however few units lie between them.
    QCOMPARE(Texts(phrases), (QStringList{QStringLiteral("neighbour"), after, QStringLiteral("next")}));

    // A part of the text itself, assigned to it.
    phrase.m_strPhrase = QStringView(phrase.m_strPhrase).mid(1).toString();
    own = QStringView(own).mid(1);
    QCOMPARE(own.ToString(), after.mid(1));
    QCOMPARE(phrase.m_strPhrase.ToString(), after.mid(1));
}

// Copies and moved texts keep their units after every other phrase of their block is gone, and the
// rest of a block stays readable while some of its phrases go. A moved text stays in its block; a
// copy has units of its own, so changing one in place leaves the other as it was.
void TestPhraseStore::copiesOutliveTheirBlock()
{
    QStringList texts = Numbered(20000);
    texts.append(strZeroInside);
    CPhraseList phrases = ReadBack(texts);
    QCOMPARE(Texts(phrases), texts);
    QCOMPARE(phrases.back().m_strPhrase.ZeroFreeSize(), 2);

    CPhrase copy = phrases[7];
    QVERIFY(!copy.m_strPhrase.IsInBlock());
    const CPhraseText moved = std::move(phrases[8].m_strPhrase);
    QVERIFY(moved.IsInBlock());
    QVERIFY(phrases[8].m_strPhrase.isEmpty());
    std::vector<CPhrase> snapshot(phrases.begin(), phrases.end());

    copy.m_strPhrase = QStringView(copy.m_strPhrase).toString().toUpper();
    QCOMPARE(phrases[7].m_strPhrase.ToString(), texts[7]);
    copy.m_strPhrase = texts[7];

    // Every other phrase goes, then the rest is read and changed.
    std::vector<std::size_t> odd;
    for (std::size_t i = 1; i < phrases.size(); i += 2)
        odd.push_back(i);
    phrases.RemoveAt(odd);
    for (CPhrase& phrase : phrases)
        phrase.m_strPhrase = phrase.m_strPhrase.ToString() + QLatin1Char('!');
    QCOMPARE(phrases[1].m_strPhrase.ToString(), QStringLiteral("phrase 2!"));
    phrases.clear();

    QCOMPARE(copy.m_strPhrase.ToString(), texts[7]);
    QCOMPARE(copy.m_bQuestion, texts[7].size() % 2 == 1);
    QCOMPARE(moved.ToString(), texts[8]);
    QCOMPARE(snapshot.size(), std::size_t(texts.size()));
    QCOMPARE(snapshot.back().m_strPhrase.ToString(), strZeroInside);
    QCOMPARE(snapshot[12345].m_strPhrase.ToString(), texts[12345]);
}

// Every length form of the file between short texts, the longest 16-bit one included, and a text
// longer than a block holds, which is read to the heap between texts that lie in blocks.
void TestPhraseStore::everyLengthForm()
{
    const QString strLong(qsizetype(CTextBlockWriter::MaxUnits()) + 1, QChar(u'L'));
    const QStringList texts{QStringLiteral("short"),      QString(0xFE, QChar(u'a')),
                            QString(0xFF, QChar(u'b')),   QString(0xFFFE, QChar(u'c')),
                            QString(0xFFFF, QChar(u'd')), strLong,
                            QStringLiteral("after")};
    const CPhraseList phrases = ReadBack(texts);
    QCOMPARE(Texts(phrases), texts);
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const CPhrase& phrase = phrases[i];
        QCOMPARE(phrase.m_strPhrase.IsInBlock(), i != 5);
        QCOMPARE(phrase.m_date.m_status, COleDateTime::valid);
        QCOMPARE(double{phrase.m_date.m_dt}, 46370.0);
        QCOMPARE(phrase.m_bQuestion, texts[qsizetype(i)].size() % 2 == 1);
    }
}

// Phrases added one by one, then whole lists, past the size where the list takes memory of its own
// and on through the times it grows there; and back down again.
void TestPhraseStore::listGrowsWithoutLosingPhrases()
{
    const QStringList texts = Numbered(100000);
    CPhraseList phrases;
    for (int i = 0; i < 60000; ++i)
        phrases.emplace_back().m_strPhrase = texts[i];
    CPhraseList read = ReadBack(texts.mid(60000));
    phrases.Append(std::move(read));
    QVERIFY(read.empty());
    QCOMPARE(Texts(phrases), texts);

    // The oldest go, which leaves room before the rest; the list grows on over it.
    std::vector<std::size_t> oldest;
    for (std::size_t i = 0; i < 50000; ++i)
        oldest.push_back(i);
    phrases.RemoveAt(oldest);
    QCOMPARE(Texts(phrases), texts.mid(50000));
    for (int i = 0; i < 50000; ++i)
        phrases.emplace_back().m_strPhrase = texts[i];
    QCOMPARE(Texts(phrases), texts.mid(50000) + texts.mid(0, 50000));
    phrases.RemoveAt(oldest);
    QCOMPARE(Texts(phrases), texts.mid(0, 50000));

    std::vector<std::size_t> allButTen;
    for (std::size_t i = 10; i < phrases.size(); ++i)
        allButTen.push_back(i);
    phrases.RemoveAt(allButTen);
    phrases.shrink_to_fit();
    QCOMPARE(phrases.capacity(), std::size_t(10));
    QCOMPARE(Texts(phrases), texts.mid(0, 10));

    CPhraseList moved = std::move(phrases);
    QVERIFY(phrases.empty());
    QCOMPARE(Texts(moved), texts.mid(0, 10));
}

void TestPhraseStore::listRemovesAtPositions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("removed");

    QTest::newRow("the first") << 5 << QList<int>{0};
    QTest::newRow("the last") << 5 << QList<int>{4};
    QTest::newRow("every other") << 9 << QList<int>{0, 2, 4, 6, 8};
    QTest::newRow("a run in the middle") << 9 << QList<int>{3, 4, 5};
    QTest::newRow("all") << 3 << QList<int>{0, 1, 2};
    QTest::newRow("none") << 3 << QList<int>{};
    QTest::newRow("scattered in a large list") << 40000 << QList<int>{1, 2, 39998, 12345, 20000};
}

void TestPhraseStore::listRemovesAtPositions()
{
    QFETCH(int, count);
    QFETCH(QList<int>, removed);
    std::sort(removed.begin(), removed.end());

    QStringList texts = Numbered(count);
    CPhraseList phrases = ReadBack(texts);
    std::vector<std::size_t> positions(removed.begin(), removed.end());
    phrases.RemoveAt(positions);
    for (qsizetype i = removed.size(); i-- > 0;)
        texts.removeAt(removed[i]);
    QCOMPARE(Texts(phrases), texts);
}

void TestPhraseStore::linksFollowTheirPhrases_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<bool>("bShuffled"); // the links in no order, as after a sort

    QTest::newRow("none") << 10 << QList<int>{} << false;
    QTest::newRow("one, as a Delete of a row") << 11 << QList<int>{4} << false;
    QTest::newRow("the first and the last") << 13 << QList<int>{0, 12} << false;
    QTest::newRow("eight") << 30 << QList<int>{1, 3, 5, 7, 9, 11, 13, 29} << false;
    QTest::newRow("nine") << 30 << QList<int>{0, 1, 3, 5, 7, 9, 11, 13, 29} << false;
    QList<int> every;
    for (int i = 0; i < 1000; i += 3)
        every.append(i);
    QTest::newRow("many") << 1000 << every << false;
    QTest::newRow("many, shuffled") << 1000 << every << true;
    QTest::newRow("nine, shuffled") << 30 << QList<int>{0, 1, 3, 5, 7, 9, 11, 13, 29} << true;
}

// Every link, in any order and with some that link nowhere, follows its phrase to its new place
// or goes nowhere with it, as a plain walk over the list would say.
void TestPhraseStore::linksFollowTheirPhrases()
{
    QFETCH(int, count);
    QFETCH(QList<int>, removed);
    QFETCH(bool, bShuffled);

    constexpr std::uint32_t nGone = CRemovedPositions::nGone;
    std::vector<std::uint32_t> links;
    for (int i = count; i-- > 0;)
        links.push_back(std::uint32_t(i));
    if (bShuffled)
        std::shuffle(links.begin(), links.end(), std::mt19937(7));
    links.insert(links.begin() + links.size() / 2, nGone);
    links.push_back(nGone);
    const std::vector<std::size_t> positions(removed.begin(), removed.end());

    std::vector<std::uint32_t> expected;
    std::size_t nExpectedLost = 0;
    for (const std::uint32_t nLink : links) {
        if (nLink == nGone || removed.contains(int(nLink))) {
            nExpectedLost += nLink != nGone;
            expected.push_back(nGone);
            continue;
        }
        expected.push_back(nLink -
                           std::uint32_t(std::count_if(removed.begin(), removed.end(),
                                                       [nLink](int n) { return std::uint32_t(n) < nLink; })));
    }
    QCOMPARE(FollowRemoval(links, positions, std::size_t(count)), nExpectedLost);
    QCOMPARE(links, expected);
}

QTEST_GUILESS_MAIN(TestPhraseStore)
#include "tst_phrasestore.moc"
