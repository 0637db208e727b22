// SPDX-License-Identifier: GPL-3.0-or-later
#include "Archive.h"
#include "ArchiveTestSupport.h"
#include "PhraseBlocks.h"
#include "PhraseFile.h"
#include "TellamoDoc.h"

#include <QTest>

namespace {

const QString strZeroInside = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");

// The phrases read back from the bytes of a document holding the texts, so that they lie in blocks.
CPhraseList ReadBack(const QStringList& texts)
{
    CTellamoDoc source;
    for (const QString& strText : texts) {
        auto pPhrase = std::make_unique<CPhrase>();
        pPhrase->m_strPhrase = strText;
        pPhrase->m_date = COleDateTime(46370.0, COleDateTime::valid);
        pPhrase->m_bQuestion = strText.size() % 2 == 1;
        source.Append(std::move(pPhrase));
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
    for (const CPhrasePtr& pPhrase : phrases)
        texts.append(pPhrase->m_strPhrase.ToString());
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

    const CPhraseList phrases = ReadBack({QStringLiteral("neighbour"), before, QStringLiteral("next")});
    CPhrase& phrase = *phrases[1];
    QVERIFY(before.isEmpty() || phrase.m_place.IsInBlock());
    phrase.m_strPhrase = after;
    QCOMPARE(phrase.m_strPhrase.ToString(), after);
    QCOMPARE(phrase.m_strPhrase.ZeroFreeSize(), nZeroFree);
    QCOMPARE(phrase.m_strPhrase.CachedLastUnit(), nLast);
    // The neighbours in the block are untouched.
    QCOMPARE(Texts(phrases), (QStringList{QStringLiteral("neighbour"), after, QStringLiteral("next")}));

    // A part of the text itself, assigned to it.
    phrase.m_strPhrase = QStringView(phrase.m_strPhrase).mid(1).toString();
    own = QStringView(own).mid(1);
    QCOMPARE(own.ToString(), after.mid(1));
    QCOMPARE(phrase.m_strPhrase.ToString(), after.mid(1));
}

// Copies and moved texts keep their units after every phrase of their block is gone, and the rest
// of a block stays readable while some of its phrases go.
void TestPhraseStore::copiesOutliveTheirBlock()
{
    QStringList texts;
    for (int i = 0; i < 20000; ++i)
        texts.append(QStringLiteral("phrase %1 of the block").arg(i));
    texts.append(strZeroInside);
    CPhraseList phrases = ReadBack(texts);
    QCOMPARE(Texts(phrases), texts);
    QCOMPARE(phrases.back()->m_strPhrase.ZeroFreeSize(), 2);

    const CPhrase copy = *phrases[7];
    const CPhraseText moved = std::move(phrases[8]->m_strPhrase);
    std::vector<CPhrase> snapshot;
    for (const CPhrasePtr& pPhrase : phrases)
        snapshot.push_back(*pPhrase);

    // Every other phrase goes, then the rest is read and changed.
    CPhraseList kept;
    for (std::size_t i = 0; i < phrases.size(); i += 2)
        kept.push_back(std::move(phrases[i]));
    phrases = std::move(kept);
    for (const CPhrasePtr& pPhrase : phrases)
        pPhrase->m_strPhrase = pPhrase->m_strPhrase.ToString() + QLatin1Char('!');
    QCOMPARE(phrases[1]->m_strPhrase.ToString(), QStringLiteral("phrase 2 of the block!"));
    phrases.clear();

    QVERIFY(!copy.m_place.IsInBlock());
    QCOMPARE(copy.m_strPhrase.ToString(), texts[7]);
    QCOMPARE(copy.m_bQuestion, texts[7].size() % 2 == 1);
    QCOMPARE(moved.ToString(), texts[8]);
    QCOMPARE(snapshot.size(), std::size_t(texts.size()));
    QCOMPARE(snapshot.back().m_strPhrase.ToString(), strZeroInside);
    QCOMPARE(snapshot[12345].m_strPhrase.ToString(), texts[12345]);
}

// Every length form of the file between short texts, the longest 16-bit one included, and a text
// longer than a block holds, which is read to the heap between phrases that lie in blocks.
void TestPhraseStore::everyLengthForm()
{
    const QString strLong(qsizetype(CPhraseBlockWriter::MaxUnits()) + 1, QChar(u'L'));
    const QStringList texts{QStringLiteral("short"),      QString(0xFE, QChar(u'a')),
                            QString(0xFF, QChar(u'b')),   QString(0xFFFE, QChar(u'c')),
                            QString(0xFFFF, QChar(u'd')), strLong,
                            QStringLiteral("after")};
    const CPhraseList phrases = ReadBack(texts);
    QCOMPARE(Texts(phrases), texts);
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const CPhrase& phrase = *phrases[i];
        QCOMPARE(phrase.m_place.IsInBlock(), i != 5);
        QCOMPARE(phrase.m_date.m_status, COleDateTime::valid);
        QCOMPARE(double{phrase.m_date.m_dt}, 46370.0);
        QCOMPARE(phrase.m_bQuestion, texts[qsizetype(i)].size() % 2 == 1);
    }
}

QTEST_GUILESS_MAIN(TestPhraseStore)
#include "tst_phrasestore.moc"
