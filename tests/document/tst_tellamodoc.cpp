// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellamoDoc.h"

#include "Archive.h"

#include <QBuffer>
#include <QTest>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Writes down what it hears, and the phrases' texts as they stand when it hears it.
class CRecordingListener final : public CPhraseChangeListener
{
public:
    explicit CRecordingListener(const CTellamoDoc& doc) : m_doc(doc) {}

    void OnPhrasesAppended(std::size_t nFirst) override { Note(QStringLiteral("appended %1").arg(nFirst)); }
    void OnPhrasesRemoved(const std::vector<std::size_t>& positions) override
    {
        Note(QStringLiteral("removed ") + Join(positions));
    }
    void OnPhrasesChanged(const std::vector<std::size_t>& positions) override
    {
        Note(QStringLiteral("changed ") + Join(positions));
    }
    void OnPhrasesClearing() override { Note(QStringLiteral("clearing")); }
    void OnDocumentClean() override { Note(QStringLiteral("clean")); }

    QStringList m_heard;

private:
    static QString Join(const std::vector<std::size_t>& positions)
    {
        QStringList parts;
        for (const std::size_t n : positions)
            parts.append(QString::number(n));
        return parts.join(QLatin1Char(','));
    }
    void Note(const QString& strWhat)
    {
        QStringList texts;
        for (const CPhrase& phrase : m_doc.GetPhrases())
            texts.append(phrase.m_strPhrase.ToString() +
                         (phrase.m_bQuestion ? QStringLiteral("?") : QString()));
        m_heard.append(strWhat + QStringLiteral(": ") + texts.join(QLatin1Char(' ')));
    }

    const CTellamoDoc& m_doc;
};

CPhrase MakePhrase(const QString& strText)
{
    CPhrase phrase;
    phrase.m_strPhrase = strText;
    return phrase;
}

} // namespace

// The document's changes as its listeners hear them: each once, to each listener, after it is made
// (an emptying before), in positions of the oldest-first list.
class TestTellamoDoc : public QObject
{
    Q_OBJECT

private slots:
    void everyListenerHearsEachChangeOnce();
    void textsChangeInTheOrderGiven();
    void checksAsReadHoldUntilAChange_data();
    void checksAsReadHoldUntilAChange();
};

void TestTellamoDoc::everyListenerHearsEachChangeOnce()
{
    CTellamoDoc doc;
    CRecordingListener first(doc);
    CRecordingListener second(doc);
    doc.AddListener(&first);
    doc.AddListener(&second);
    doc.AddListener(&first);

    doc.Append(MakePhrase(QStringLiteral("a")));
    CPhraseList more;
    for (const char* psz : {"b", "c", "d", "e"})
        more.push_back(MakePhrase(QString::fromLatin1(psz)));
    doc.Append(std::move(more));
    doc.SetCheck(2, true);
    doc.SetText(0, QStringLiteral("A"));
    doc.Remove({1, 3});
    QVERIFY(doc.IsModified());
    doc.OnNewDocument();

    const QStringList expected{
        QStringLiteral("appended 0: a"),         QStringLiteral("appended 1: a b c d e"),
        QStringLiteral("changed 2: a b c? d e"), QStringLiteral("changed 0: A b c? d e"),
        QStringLiteral("removed 1,3: A c? e"),   QStringLiteral("clean: A c? e"),
        QStringLiteral("clearing: A c? e")};
    QCOMPARE(first.m_heard, expected);
    QCOMPARE(second.m_heard, expected);
    QVERIFY(!doc.IsModified());

    doc.RemoveListener(&first);
    doc.Append(MakePhrase(QStringLiteral("f")));
    QCOMPARE(first.m_heard.size(), expected.size());
    QCOMPARE(second.m_heard.size(), expected.size() + 1);
    doc.RemoveListener(&second);
}

void TestTellamoDoc::textsChangeInTheOrderGiven()
{
    CTellamoDoc doc;
    CRecordingListener listener(doc);
    doc.AddListener(&listener);
    for (const char* psz : {"a", "b", "c"})
        doc.Append(MakePhrase(QString::fromLatin1(psz)));
    listener.m_heard.clear();

    // The newest first, as the rows stand; a position past the end and one given twice are left alone.
    int nCalls = 0;
    doc.ReplaceTexts({2, 7, 0, 2}, [&nCalls](QString& strText) { strText += QString::number(++nCalls); });
    QCOMPARE(listener.m_heard, QStringList{QStringLiteral("changed 0,2: a2 b c1")});
    doc.RemoveListener(&listener);
}

using DocChange = std::function<void(CTellamoDoc&)>;
Q_DECLARE_METATYPE(DocChange)

void TestTellamoDoc::checksAsReadHoldUntilAChange_data()
{
    QTest::addColumn<DocChange>("change");
    QTest::addColumn<bool>("bKept");

    QTest::newRow("none") << DocChange([](CTellamoDoc&) {}) << true;
    QTest::newRow("taken before") << DocChange([](CTellamoDoc& doc) { doc.TakeChecksAsRead(); }) << false;
    QTest::newRow("a check mark") << DocChange([](CTellamoDoc& doc) { doc.SetCheck(1, true); }) << false;
    QTest::newRow("a text") << DocChange([](CTellamoDoc& doc) { doc.SetText(0, QStringLiteral("x")); }) << false;
    QTest::newRow("texts") << DocChange([](CTellamoDoc& doc) {
        doc.ReplaceTexts({0}, [](QString& strText) { strText += QLatin1Char('x'); });
    }) << false;
    QTest::newRow("an added phrase") << DocChange([](CTellamoDoc& doc) { doc.Append(MakePhrase(QStringLiteral("d"))); })
                                     << false;
    QTest::newRow("a removal") << DocChange([](CTellamoDoc& doc) { doc.Remove({2}); }) << false;
    QTest::newRow("emptied") << DocChange([](CTellamoDoc& doc) { doc.OnNewDocument(); }) << false;
}

// The check marks as read are handed out for the rows of the file just opened, once, and never after
// a change, when the phrases alone say what they are.
void TestTellamoDoc::checksAsReadHoldUntilAChange()
{
    QFETCH(DocChange, change);
    QFETCH(bool, bKept);

    CTellamoDoc written;
    for (const char* psz : {"a", "b", "c"})
        written.Append(MakePhrase(QString::fromLatin1(psz)));
    written.SetCheck(0, true);
    written.SetCheck(2, true);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        written.Serialize(ar);
        ar.Close();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    CTellamoDoc doc;
    doc.Serialize(ar);
    QVERIFY(ar.IsOk());
    QCOMPARE(doc.GetCount(), std::size_t(3));

    change(doc);
    const std::vector<std::uint8_t> asRead{1, 0, 1};
    QCOMPARE(doc.TakeChecksAsRead(), bKept ? asRead : std::vector<std::uint8_t>());
    QVERIFY(doc.TakeChecksAsRead().empty());
}

QTEST_GUILESS_MAIN(TestTellamoDoc)
#include "tst_tellamodoc.moc"
