// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellamoDocData.h"

#include "Archive.h"
#include "DocManager.h"
#include "FakeUserDialogs.h"
#include "FileHelpers.h"
#include "MakePhrase.h"
#include "PhraseFixtures.h"
#include "TellamoDoc.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives open, save, new and merge of phrase documents through the document manager, and checks
// the phrases in memory, the bytes on disk, the title and path, and the messages shown. Each test
// builds its own CFixture, so it starts with a fresh directory and an empty document. Replies to
// dialogs are put into the fake dialogs before the call that needs them; the outcome is then read
// back from the manager, the document and m_messages. Describe() turns the phrases into one line
// of text, so that the state before and after a reopen can be compared in one step.
QString Describe(const CTellamoDoc& doc)
{
    // A phrase with no text, date 1.5, time 2.25 and the question flag set comes out as
    // "@1.5/2.25?"; without the flag the question mark is left out.
    QStringList phrases;
    for (const CPhrase& phrase : doc.GetPhrases())
        phrases.append(QStringLiteral("%1@%2/%3%4")
                           .arg(phrase.m_strPhrase.ToString())
                           .arg(phrase.m_date.m_dt)
                           .arg(phrase.m_time.m_dt)
                           .arg(phrase.m_bQuestion ? QStringLiteral("?") : QString()));
    return phrases.join(QLatin1String(", "));
}

// One phrase "abc" on 14 December 2026 at 10:30, unchecked.
const QByteArray abcFile = QByteArray::fromHex("0100"
                                               "00000000"
                                               "0000000040A4E640"
                                               "00000000"
                                               "000000004EA4E640"
                                               "FFFEFF03610062006300"
                                               "00");

// Members are built in the order they stand here and destroyed in reverse. data is built from doc,
// and manager from data and dialogs, so manager has to stay last. dir comes first, so its files
// are removed after the other members are gone.
struct CFixture
{
    QString Path(const QString& strName) const { return dir.filePath(strName); }

    QTemporaryDir dir;
    CTellamoDoc doc;
    CTellamoDocData data{doc};
    CFakeUserDialogs dialogs;
    CDocManager manager{data, dialogs, TellamoDocType(), TellamoDocTexts()};
};

} // namespace

// The document lifecycle over the real phrase document and phrase files.
class TestTellamoDocData : public QObject
{
    Q_OBJECT

private slots:
    void saveAsAndOpenRoundTrip();
    // Qt Test calls openFailures() once for each row this function adds; the two are paired by the
    // _data ending alone.
    void openFailures_data();
    void openFailures();
    void saveFailureKeepsTheOldFile();
    void mergeKnowsTheFileAsItWasClean_data();
    void mergeKnowsTheFileAsItWasClean();
};

void TestTellamoDocData::saveAsAndOpenRoundTrip()
{
    CFixture f;
    // 46370 is the day count of 14 December 2026, and 0.4375 of a day is 10.5 hours, hence 10:30.
    // These are the values abcFile holds, which lets the saved bytes be compared with it.
    f.doc.Append(MakePhrase(QStringLiteral("abc"), 46370.0, 46370.4375, false));
    f.doc.SetModifiedFlag();
    const QString strPath = f.Path(QStringLiteral("notes.tlq"));
    // The first save has no path yet and takes this reply. No second one is given: the later save
    // has to go to the same path, which the reopen relies on.
    f.dialogs.m_saveReplies = {strPath};

    QVERIFY(f.manager.OnFileSave());
    QCOMPARE(ReadFileBytes(strPath).toHex(), abcFile.toHex());
    QVERIFY(!f.doc.IsModified());
    QCOMPARE(f.manager.GetTitle(), QStringLiteral("notes.tlq"));

    f.doc.Append(MakePhrase(QString(), 1.5, 2.25, true));
    f.doc.SetModifiedFlag();
    QVERIFY(f.manager.OnFileSave());
    const QString strSaved = Describe(f.doc);

    // Empties the document first, so that the phrases compared below can only have come from the
    // file.
    QVERIFY(f.manager.OnFileNew());
    QVERIFY(f.doc.GetPhrases().empty());
    QVERIFY(f.manager.OpenDocumentFile(strPath));
    QCOMPARE(Describe(f.doc), strSaved);
    QVERIFY(!f.doc.IsModified());
    QVERIFY2(f.dialogs.m_messages.isEmpty(), qPrintable(f.dialogs.m_messages.value(0).strText));
}

void TestTellamoDocData::openFailures_data()
{
    QTest::addColumn<QByteArray>("contents"); // "<none>" for a missing file
    QTest::addColumn<QString>("strMessage");  // %1 stands for the path

    QTest::newRow("missing") << QByteArray("<none>") << "%1 was not found.";
    // The count says 2, but after the first record of 35 bytes only 10 bytes follow: 4 zero bytes
    // and 6 of the 8 bytes of the date. The explicit length 2 keeps the zero byte, at which a
    // plain C string would end.
    QTest::newRow("ends inside the second record")
        << QByteArray("\x02\x00", 2) + abcFile.mid(2) + abcFile.mid(2, 10) << "Unexpected file format.";
    // The first 29 bytes run up to the length of the text. 0x64 then announces 100 characters,
    // which at two bytes each need 200 bytes, while only 10 follow.
    QTest::newRow("text longer than the file")
        << abcFile.left(29) + "\x64" + QByteArray(10, 'x') << "Unexpected file format.";
    // The empty message marks a row that must succeed: a file of zero bytes opens as a document
    // without phrases.
    QTest::newRow("zero bytes") << QByteArray() << QString();
}

void TestTellamoDocData::openFailures()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, strMessage);

    CFixture f;
    const QString strGood = f.Path(QStringLiteral("good.tlq"));
    WriteFileBytes(strGood, abcFile);
    // With one phrase loaded beforehand, the check for an empty document further down proves that
    // opening the target dropped the old content; on a fresh document it would pass by itself.
    QVERIFY(f.manager.OpenDocumentFile(strGood));
    QCOMPARE(f.doc.GetCount(), 1u);

    const QString strPath = f.Path(QStringLiteral("target.tlq"));
    if (contents != "<none>")
        WriteFileBytes(strPath, contents);

    QCOMPARE(f.manager.OpenDocumentFile(strPath), strMessage.isEmpty());
    QVERIFY(f.doc.GetPhrases().empty());
    if (strMessage.isEmpty()) {
        QVERIFY2(f.dialogs.m_messages.isEmpty(), qPrintable(f.dialogs.m_messages.value(0).strText));
        QCOMPARE(f.manager.GetTitle(), QStringLiteral("target.tlq"));
    } else {
        QCOMPARE(f.dialogs.m_messages.size(), 1);
        QCOMPARE(f.dialogs.m_messages.first().strText, strMessage.arg(strPath));
        QCOMPARE(f.dialogs.m_messages.first().icon, CUserDialogs::Icon::Warning);
        QCOMPARE(f.manager.GetTitle(), QStringLiteral("Untitled"));
        QVERIFY(f.manager.GetPathName().isEmpty());
    }
    QVERIFY(!f.doc.IsModified());
}

void TestTellamoDocData::saveFailureKeepsTheOldFile()
{
    CFixture f;
    const QString strPath = f.Path(QStringLiteral("notes.tlq"));
    WriteFileBytes(strPath, abcFile);
    QVERIFY(f.manager.OpenDocumentFile(strPath));
    f.doc.Append(MakePhrase(QStringLiteral("new"), 1, 1, false));
    f.doc.SetModifiedFlag();

    // The parent of this path is a regular file, so nothing can be created below it, whatever
    // rights the user running the test has.
    const QString strBlocked = strPath + QStringLiteral("/under-a-file.tlq");
    f.dialogs.m_saveReplies = {strBlocked};
    QVERIFY(!f.manager.OnFileSaveAs());

    QCOMPARE(f.dialogs.m_messages.size(), 1);
    QCOMPARE(f.dialogs.m_messages.first().strText,
             strBlocked + QStringLiteral(" contains an incorrect path."));
    // A failed Save As changes nothing: the old file keeps its bytes, and the document keeps both
    // phrases, its modified flag and its former path.
    QCOMPARE(ReadFileBytes(strPath).toHex(), abcFile.toHex());
    QCOMPARE(f.doc.GetCount(), 2u);
    QVERIFY(f.doc.IsModified());
    QCOMPARE(f.manager.GetPathName(), strPath);
}

void TestTellamoDocData::mergeKnowsTheFileAsItWasClean_data()
{
    QTest::addColumn<bool>("bSaved");       // clean after a Save rather than an Open
    QTest::addColumn<bool>("bWrittenInto"); // another program writes into the file, else replaces it

    QTest::newRow("opened, then replaced") << false << false;
    QTest::newRow("opened, then written into") << false << true;
    QTest::newRow("saved, then replaced") << true << false;
    QTest::newRow("saved, then written into") << true << true;
}

// Another program changes the file before the document's first change; Save then merges three ways
// against the file as the document was clean with: what the other program removed goes, what it
// added comes after the document's own phrases.
void TestTellamoDocData::mergeKnowsTheFileAsItWasClean()
{
    QFETCH(bool, bSaved);
    QFETCH(bool, bWrittenInto);

    CFixture f;
    const QString strPath = f.Path(QStringLiteral("notes.tlq"));
    for (const char* psz : {"A", "B", "C"})
        f.doc.Append(MakePhrase(QString::fromLatin1(psz), 46370.0, 46370.5, false));
    f.doc.SetModifiedFlag();
    f.dialogs.m_saveReplies = {strPath};
    QVERIFY(f.manager.OnFileSave());
    // Without the reopen the document is clean from its own save; with it, from reading the file.
    // Both must leave A, B, C as the base of the merge.
    if (!bSaved)
        QVERIFY(f.manager.OpenDocumentFile(strPath));

    CTellamoDoc other;
    for (const char* psz : {"A", "C", "D"})
        other.Append(MakePhrase(QString::fromLatin1(psz), 46370.0, 46370.5, false));
    if (bWrittenInto) {
        QFile file(strPath);
        // Truncate empties the existing file and refills it in place, unlike the SaveDocument()
        // branch, which stands for a program that replaces the file.
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QByteArray bytes;
        {
            // The block ends the archive before the buffer it writes to, and both before bytes is
            // written to the file.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            CArchive ar(&buffer, CArchive::store);
            other.Serialize(ar);
        }
        QCOMPARE(file.write(bytes), bytes.size());
        // Both versions hold three one-letter phrases and so have the same length, 95 bytes; the
        // length cannot tell them apart. The file must still be open for its time to be set.
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    } else {
        QVERIFY(SaveDocument(other, strPath).IsOk());
    }

    f.doc.Append(MakePhrase(QStringLiteral("E"), 46370.0, 46370.5, false));
    f.dialogs.m_choices = {0}; // Merge
    QVERIFY(f.manager.OnFileSave());
    QStringList texts;
    for (const CPhrase& phrase : f.doc.GetPhrases())
        texts.append(phrase.m_strPhrase.ToString());
    // Base A, B, C; own A, B, C, E; other A, C, D. B goes because the other program removed it,
    // and D follows E because additions from the file come last.
    QCOMPARE(texts, (QStringList{"A", "C", "E", "D"}));
}

// Runs the tests under a QCoreApplication, without a GUI. The .moc include below is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTellamoDocData)
#include "tst_tellamodocdata.moc"
