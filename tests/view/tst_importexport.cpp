// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandRouter.h"
#include "FakeUserDialogs.h"
#include "FileResultText.h"
#include "FileHelpers.h"
#include "Resource.h"
#include "TellamoView.h"
#include "PhraseFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestImportExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void importAppendsEachFileInOrder_data();
    void importAppendsEachFileInOrder();
    void importCancelRebuildsTheRows();
    void importStopsAtTheFirstFailure();
    void importFailures_data();
    void importFailures();
    void importOfAForeignFile();
    void exportOfAllRowsInNormalOrderWritesWhatSaveWrites();
    void exportWritesFromTheBottomRowUp();
    void exportReplacesAnExistingFile();
    void exportFailures_data();
    void exportFailures();

private:
    void Load(const QString& strFixture);
    // A phrase file of the fixture's phrases, in the temporary folder.
    QString MakeFile(const QString& strName, const QString& strFixture);
    CTellamoListCtrl& List() { return m_pView->GetListCtrl(); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<CFakeUserDialogs> m_pDialogs;
    std::unique_ptr<CTellamoDoc> m_pDoc;
    std::unique_ptr<CTellamoView> m_pView;
    std::unique_ptr<CCommandRouter> m_pRouter;
};

void TestImportExport::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    m_pDialogs = std::make_unique<CFakeUserDialogs>();
    m_pDoc = std::make_unique<CTellamoDoc>();
    m_pView = std::make_unique<CTellamoView>();
    QCOMPARE(m_pView->OnCreate(m_pDoc.get(), nullptr, nullptr), 0);
    m_pView->SetUserDialogs(m_pDialogs.get());
    m_pRouter = std::make_unique<CCommandRouter>();
    m_pRouter->SetTargets({m_pView.get()});
}

void TestImportExport::cleanup()
{
    m_pRouter.reset();
    m_pView.reset();
    m_pDoc.reset();
    m_pDialogs.reset();
    m_pDir.reset();
}

void TestImportExport::Load(const QString& strFixture)
{
    AddPhrases(*m_pDoc, strFixture);
    m_pView->FillList(false);
}

QString TestImportExport::MakeFile(const QString& strName, const QString& strFixture)
{
    CTellamoDoc doc;
    AddPhrases(doc, strFixture);
    const QString strPath = m_pDir->filePath(strName);
    const CFileResult result = SaveDocument(doc, strPath);
    if (!result.IsOk())
        qWarning() << SaveMessage(result);
    return strPath;
}

void TestImportExport::importAppendsEachFileInOrder_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("files"); // one fixture per file, chosen in this order
    QTest::addColumn<QStringList>("documentAfter");

    QTest::newRow("A, B, C into X") << "X" << QStringList{"A;B;C"} << QStringList{"X", "A", "B", "C"};
    QTest::newRow("several files") << "X;Y" << QStringList{"C;A", "Z", "B;D"}
                                   << QStringList{"X", "Y", "C", "A", "Z", "B", "D"};
    QTest::newRow("a count of 0") << "X" << QStringList{""} << QStringList{"X"};
    QTest::newRow("the same file twice") << "" << QStringList{"A", "A"} << QStringList{"A", "A"};
}

void TestImportExport::importAppendsEachFileInOrder()
{
    QFETCH(QString, document);
    QFETCH(QStringList, files);
    QFETCH(QStringList, documentAfter);

    Load(document);
    QStringList paths;
    for (int i = 0; i < files.size(); ++i)
        paths.append(MakeFile(QStringLiteral("file%1.tlq").arg(i), files[i]));
    m_pDialogs->m_openFilesReplies.append(paths);

    QVERIFY(m_pRouter->QueryState(ID_FILE_IMPORT).m_bEnabled);
    QVERIFY(m_pRouter->Execute(ID_FILE_IMPORT));

    QCOMPARE(m_pDialogs->m_openDialogs.size(), 1);
    const CFileDialogOptions& options = m_pDialogs->m_openDialogs[0];
    QCOMPARE(options.strTitle, QStringLiteral("Import..."));
    QCOMPARE(options.nameFilters, QStringList({"Tellamo Files (*.tlq)", "All Files (*.*)"}));
    QCOMPARE(options.strDefaultSuffix, QStringLiteral("tlq"));
    QVERIFY(m_pDialogs->m_messages.isEmpty());

    QCOMPARE(PhraseTexts(*m_pDoc), documentAfter);
    QStringList rows = documentAfter;
    std::reverse(rows.begin(), rows.end());
    QCOMPARE(RowTexts(List()), rows);
    QCOMPARE(m_pDoc->IsModified(), documentAfter.size() > document.split(';', Qt::SkipEmptyParts).size());
}

void TestImportExport::importCancelRebuildsTheRows()
{
    Load(QStringLiteral("b;c;a"));
    // Reverse, then Ascending by the phrases.
    m_pView->SortByColumn(ColumnPhrase);
    m_pView->SortByColumn(ColumnPhrase);
    SelectRows(List(), {0, 2});

    m_pView->OnFileImport();

    QCOMPARE(m_pDialogs->m_openDialogs.size(), 1);
    QCOMPARE(PhraseTexts(*m_pDoc), QStringList({"b", "c", "a"}));
    QCOMPARE(RowTexts(List()), QStringList({"a", "c", "b"}));
    QCOMPARE(List().GetSelectedCount(), 0);
    QCOMPARE(m_pView->GetSortCycle().GetState(), CSortCycle::Ascending);
    QVERIFY(!m_pDoc->IsModified());
}

void TestImportExport::importStopsAtTheFirstFailure()
{
    Load(QStringLiteral("X"));
    const QString strFirst = MakeFile(QStringLiteral("first.tlq"), QStringLiteral("A;B"));
    // Three records, cut in the middle of the third one's text.
    const QString strCut = MakeFile(QStringLiteral("cut.tlq"), QStringLiteral("P;Q;Rest"));
    const QByteArray bytes = ReadFileBytes(strCut);
    {
        QFile file(strCut);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.left(bytes.size() - 5));
    }
    const QString strLast = MakeFile(QStringLiteral("last.tlq"), QStringLiteral("Z"));
    m_pDialogs->m_openFilesReplies.append({strFirst, strCut, strLast});

    m_pView->OnFileImport();

    QCOMPARE(PhraseTexts(*m_pDoc), QStringList({"X", "A", "B", "P", "Q"}));
    QCOMPARE(RowTexts(List()), QStringList({"Q", "P", "B", "A", "X"}));
    QCOMPARE(m_pDialogs->m_messages.size(), 1);
    const CFakeUserDialogs::CMessage& message = m_pDialogs->m_messages[0];
    QCOMPARE(message.strText, QStringLiteral("Attempted to access an unnamed file past its end."));
    QCOMPARE(message.strCaption, QStringLiteral("Tellamo"));
    QCOMPARE(message.icon, CUserDialogs::Icon::Critical);
    QCOMPARE(message.buttons, CUserDialogs::Buttons::Ok);
    QVERIFY(m_pDoc->IsModified());
}

void TestImportExport::importFailures_data()
{
    QTest::addColumn<QString>("name"); // in the temporary folder
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << "missing.tlq"
                                  << "%1 was not found.";
    QTest::newRow("missing folder") << "no such folder/a.tlq"
                                    << "%1 contains an incorrect path.";
    QTest::newRow("a folder") << "folder"
                              << "Access to %1 was denied.";
    QTest::newRow("under a regular file") << "file1.tlq/a.tlq"
                                          << "%1 contains an incorrect path.";
}

void TestImportExport::importFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    Load(QStringLiteral("X"));
    QVERIFY(QDir(m_pDir->path()).mkdir(QStringLiteral("folder")));
    const QString strGood = MakeFile(QStringLiteral("file1.tlq"), QStringLiteral("A"));
    const QString strPath = m_pDir->filePath(name);
    m_pDialogs->m_openFilesReplies.append({strPath, strGood});

    m_pView->OnFileImport();

    QCOMPARE(m_pDialogs->m_messages.size(), 1);
    QCOMPARE(m_pDialogs->m_messages[0].strText, message.arg(strPath));
    QCOMPARE(PhraseTexts(*m_pDoc), QStringList{"X"});
    QCOMPARE(RowTexts(List()), QStringList{"X"});
    QVERIFY(!m_pDoc->IsModified());
}

void TestImportExport::importOfAForeignFile()
{
    Load(QStringLiteral("X"));
    const QString strPath = m_pDir->filePath(QStringLiteral("notes.txt"));
    {
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("A few words of plain text, not phrases at all.\n");
    }
    m_pDialogs->m_openFilesReplies.append({strPath});

    m_pView->OnFileImport();

    // Read as phrase records, it runs out long before its count of 8257 records.
    QCOMPARE(m_pDialogs->m_messages.size(), 1);
    QCOMPARE(m_pDialogs->m_messages[0].strText,
             QStringLiteral("Attempted to access an unnamed file past its end."));
    QCOMPARE(List().GetItemCount(), int(m_pDoc->GetCount()));
    QCOMPARE(List().GetItemText(List().GetItemCount() - 1, 3), QStringLiteral("X"));
}

void TestImportExport::exportOfAllRowsInNormalOrderWritesWhatSaveWrites()
{
    Load(QStringLiteral("one;two;three;four;five"));
    m_pDoc->SetModifiedFlag(false);
    const QString strSaved = m_pDir->filePath(QStringLiteral("saved.tlq"));
    QVERIFY(SaveDocument(*m_pDoc, strSaved).IsOk());
    const QString strExported = m_pDir->filePath(QStringLiteral("exported.tlq"));
    m_pDialogs->m_saveReplies.append(strExported);
    QVERIFY(!m_pRouter->QueryState(ID_FILE_EXPORT).m_bEnabled);
    m_pRouter->Execute(ID_SELECT_ALL);
    QVERIFY(m_pRouter->QueryState(ID_FILE_EXPORT).m_bEnabled);

    QVERIFY(m_pRouter->Execute(ID_FILE_EXPORT));

    QCOMPARE(m_pDialogs->m_saveDialogs.size(), 1);
    const CFileDialogOptions& options = m_pDialogs->m_saveDialogs[0];
    QCOMPARE(options.strTitle, QStringLiteral("Export..."));
    QCOMPARE(options.nameFilters, QStringList({"Tellamo Files (*.tlq)", "All Files (*.*)"}));
    QCOMPARE(options.strDefaultSuffix, QStringLiteral("tlq"));
    QVERIFY(m_pDialogs->m_messages.isEmpty());
    QCOMPARE(ReadFileBytes(strExported), ReadFileBytes(strSaved));
    QCOMPARE(List().GetSelectedCount(), 5);
    QCOMPARE(RowTexts(List()), QStringList({"five", "four", "three", "two", "one"}));
    QVERIFY(!m_pDoc->IsModified());
}

void TestImportExport::exportWritesFromTheBottomRowUp()
{
    Load(QStringLiteral("delta;alpha;echo;charlie;bravo"));
    SortRowsByText(List(), true);
    SelectRows(List(), {0, 2, 3});
    const QString strPath = m_pDir->filePath(QStringLiteral("exported.tlq"));
    m_pDialogs->m_saveReplies.append(strPath);

    m_pView->OnFileExport();

    CPhraseList read;
    const CFileResult result = ReadPhrasesOf(strPath, read);
    QVERIFY2(result.IsOk(), qPrintable(CommandMessage(result)));
    QCOMPARE(PhraseTexts(read), QStringList({"delta", "charlie", "alpha"}));
    QCOMPARE(RowTexts(List()), QStringList({"alpha", "bravo", "charlie", "delta", "echo"}));
    // The records are the phrases whole: dates, times and check marks too.
    for (const CPhrase& phrase : read) {
        const auto it = std::find_if(m_pDoc->GetPhrases().begin(), m_pDoc->GetPhrases().end(),
                                     [&](const CPhrase& p) { return p.m_strPhrase == phrase.m_strPhrase; });
        QVERIFY(it != m_pDoc->GetPhrases().end());
        QCOMPARE(it->m_date.m_dt, phrase.m_date.m_dt);
        QCOMPARE(it->m_time.m_dt, phrase.m_time.m_dt);
        QCOMPARE(it->m_bQuestion, phrase.m_bQuestion);
    }
}

void TestImportExport::exportReplacesAnExistingFile()
{
    const QString strPath = MakeFile(QStringLiteral("existing.tlq"), QStringLiteral("1;2;3;4;5;6;7;8"));
    Load(QStringLiteral("only"));
    SelectRows(List(), {0});
    m_pDialogs->m_saveReplies.append(strPath);

    m_pView->OnFileExport();

    QVERIFY(m_pDialogs->m_messages.isEmpty());
    const QString strFresh = MakeFile(QStringLiteral("fresh.tlq"), QStringLiteral("only"));
    QCOMPARE(ReadFileBytes(strPath), ReadFileBytes(strFresh));
}

void TestImportExport::exportFailures_data()
{
    QTest::addColumn<QString>("name"); // in the temporary folder
    QTest::addColumn<QString>("message");

    QTest::newRow("missing folder") << "no such folder/a.tlq"
                                    << "%1 contains an incorrect path.";
    QTest::newRow("a folder") << "folder"
                              << "Access to %1 was denied.";
    QTest::newRow("under a regular file") << "existing.tlq/a.tlq"
                                          << "%1 contains an incorrect path.";
}

void TestImportExport::exportFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    QVERIFY(QDir(m_pDir->path()).mkdir(QStringLiteral("folder")));
    const QString strExisting = MakeFile(QStringLiteral("existing.tlq"), QStringLiteral("old"));
    const QByteArray existing = ReadFileBytes(strExisting);
    const QStringList before = QDir(m_pDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    Load(QStringLiteral("a;b"));
    SelectRows(List(), {0, 1});
    const QString strPath = m_pDir->filePath(name);
    m_pDialogs->m_saveReplies.append(strPath);

    m_pView->OnFileExport();

    QCOMPARE(m_pDialogs->m_messages.size(), 1);
    QCOMPARE(m_pDialogs->m_messages[0].strText, message.arg(strPath));
    QCOMPARE(m_pDialogs->m_messages[0].icon, CUserDialogs::Icon::Critical);
    QCOMPARE(QDir(m_pDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(m_pDir->filePath(QStringLiteral("folder"))).isEmpty());
    QCOMPARE(ReadFileBytes(strExisting), existing);
}

QTEST_MAIN(TestImportExport)
#include "tst_importexport.moc"
