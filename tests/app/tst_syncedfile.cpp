#include "TellamoApp.h"

#include "FakeUserDialogs.h"
#include "MainFrame.h"
#include "PhraseFile.h"
#include "TellamoView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <memory>

namespace {

// Writes a phrase file with one phrase per text, a day apart; a text ending in "?" is checked.
void WritePhrases(const QString& strPath, const QStringList& texts)
{
    CTellamoDoc doc;
    for (QString strText : texts) {
        auto pPhrase = std::make_unique<CPhrase>();
        pPhrase->m_bQuestion = strText.endsWith(QLatin1Char('?'));
        pPhrase->m_strPhrase = strText.remove(QLatin1Char('?'));
        pPhrase->m_date = COleDateTime(46370.0 + doc.GetCount(), COleDateTime::valid);
        pPhrase->m_time = COleDateTime(46370.5, COleDateTime::valid);
        doc.Append(std::move(pPhrase));
    }
    QVERIFY(WritePhraseFile(strPath, [&doc](CArchive& ar) { doc.Serialize(ar); }).IsOk());
}

// The texts of the phrases, oldest first, a checked one followed by "?".
QStringList Texts(const CPhraseList& phrases)
{
    QStringList texts;
    for (const auto& pPhrase : phrases)
        texts.append(pPhrase->m_strPhrase.ToString() +
                     (pPhrase->m_bQuestion ? QStringLiteral("?") : QString()));
    return texts;
}

QStringList FileTexts(const QString& strPath)
{
    CTellamoDoc doc;
    if (!ReadPhraseFile(strPath, [&doc](CArchive& ar) { doc.Serialize(ar); }).IsOk())
        return {QStringLiteral("<unreadable>")};
    return Texts(doc.GetPhrases());
}

void RunCli(const QStringList& arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(TELLAMO_CLI_EXECUTABLE), arguments);
    QVERIFY(cli.waitForFinished(60000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
}

struct CAppFixture
{
    CAppFixture() { app.SetRecoveryFolder(recoveryDir.path()); }

    CTellamoView& View() const { return *app.GetMainWnd()->GetActiveView(); }
    QStringList DocTexts() { return Texts(app.GetDocument().GetPhrases()); }
    // The phrase column of every row, top down (newest first), a checked row's followed by "?".
    QStringList Rows() const
    {
        const CListCtrl& list = View().GetListCtrl();
        QStringList rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.append(list.GetItemText(i, 3) + (list.GetCheck(i) ? QStringLiteral("?") : QString()));
        return rows;
    }
    void AddPhrase(const QString& strText) const
    {
        app.GetMainWnd()->GetEntryBar().GetEdit().setText(strText);
        View().AddPhrase();
    }

    CFakeUserDialogs dialogs;
    QTemporaryDir recoveryDir;
    CTellamoApp app{&dialogs};
};

const QString strSyncCopy = QStringLiteral("notes.sync-conflict-20261215-163457-WF7Z4RI.tlq");
const QString strCloudCopy = QStringLiteral("notes (conflicted copy 2026-12-15 163457).tlq");

} // namespace

// The window keeping in step with a file that other programs change: Save merging their changes,
// the conflict copies of file synchronisation offered on open, a clean document reloaded.
class TestSyncedFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void saveMergesAnotherProgramsChanges();
    void conflictCopiesAreOfferedOnOpen_data();
    void conflictCopiesAreOfferedOnOpen();
    void cleanDocumentFollowsItsFile();

private:
    QString Path(const QString& strName) const { return m_pFiles->filePath(strName); }

    std::unique_ptr<QTemporaryDir> m_pSettings;
    std::unique_ptr<QTemporaryDir> m_pFiles;
};

void TestSyncedFile::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestSyncedFile::init()
{
    m_pSettings = std::make_unique<QTemporaryDir>();
    m_pFiles = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pSettings->isValid() && m_pFiles->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_pSettings->path());
}

void TestSyncedFile::saveMergesAnotherProgramsChanges()
{
    const QString strPath = Path(QStringLiteral("notes.tlq"));
    WritePhrases(strPath, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    CAppFixture f;
    QVERIFY(f.app.InitInstance({strPath}));
    f.AddPhrase(QStringLiteral("mine"));
    // Meanwhile tellamo-cli adds, deletes and checks.
    RunCli({QStringLiteral("add"), strPath, QStringLiteral("cli")});
    RunCli({QStringLiteral("delete"), strPath, QStringLiteral("2")});
    RunCli({QStringLiteral("check"), strPath, QStringLiteral("1")});

    f.dialogs.m_choices = {0};
    QVERIFY(f.app.GetDocManager().OnFileSave());
    QCOMPARE(f.dialogs.m_messages.size(), 1);
    QCOMPARE(f.dialogs.m_messages[0].strText,
             QStringLiteral("notes.tlq was changed by another program since it was opened. Merge its phrases "
                            "into this document before saving?"));
    QCOMPARE(f.dialogs.m_messages[0].buttonTexts, (QStringList{"&Merge", "&Replace", "Cancel"}));
    const QStringList merged{"a?", "c", "mine", "cli"};
    QCOMPARE(FileTexts(strPath), merged);
    QCOMPARE(f.DocTexts(), merged);
    QCOMPARE(f.Rows(), (QStringList{"cli", "mine", "c", "a?"}));
    QVERIFY(!f.app.GetDocument().IsModified());

    // What the window wrote is the ancestor of the next merge: a phrase deleted elsewhere goes.
    f.AddPhrase(QStringLiteral("two"));
    RunCli({QStringLiteral("delete"), strPath, QStringLiteral("3")});
    f.dialogs.m_messages.clear();
    f.dialogs.m_choices = {0};
    QVERIFY(f.app.GetDocManager().OnFileSave());
    QCOMPARE(f.dialogs.m_messages.size(), 1);
    QCOMPARE(FileTexts(strPath), (QStringList{"a?", "c", "cli", "two"}));
    f.dialogs.m_messages.clear();
    QVERIFY(f.app.GetDocManager().OnFileSave());
    QCOMPARE(f.dialogs.m_messages.size(), 0);
}

void TestSyncedFile::conflictCopiesAreOfferedOnOpen_data()
{
    QTest::addColumn<bool>("bMerge");
    QTest::newRow("merged") << true;
    QTest::newRow("declined") << false;
}

void TestSyncedFile::conflictCopiesAreOfferedOnOpen()
{
    QFETCH(bool, bMerge);

    const QString strPath = Path(QStringLiteral("notes.tlq"));
    WritePhrases(strPath, {QStringLiteral("a"), QStringLiteral("b")});
    WritePhrases(Path(strSyncCopy), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    WritePhrases(Path(strCloudCopy), {QStringLiteral("a?"), QStringLiteral("x"), QStringLiteral("y")});
    CAppFixture f;
    f.dialogs.m_choices = {bMerge ? 0 : 1};
    QVERIFY(f.app.InitInstance({strPath}));

    QCOMPARE(f.dialogs.m_messages.size(), 1);
    QCOMPARE(
        f.dialogs.m_messages[0].strText,
        QStringLiteral(
            "notes.tlq has conflicting copies made by file synchronisation. Merge their phrases into it?"));
    QCOMPARE(f.dialogs.m_messages[0].strDetails,
             QStringLiteral("Conflicting copies: 2\n") + strCloudCopy + QLatin1Char('\n') + strSyncCopy);
    const QStringList files{strCloudCopy, strSyncCopy, "notes.tlq"};
    if (!bMerge) {
        QCOMPARE(f.DocTexts(), (QStringList{"a", "b"}));
        QVERIFY(!f.app.GetDocument().IsModified());
        QCOMPARE(QDir(m_pFiles->path()).entryList(QDir::Files), files);
        return;
    }
    // A union: every phrase of each copy, nothing lost.
    const QStringList merged{"a?", "b", "x", "y", "c"};
    QCOMPARE(f.DocTexts(), merged);
    QCOMPARE(f.Rows(), (QStringList{"c", "y", "x", "b", "a?"}));
    QVERIFY(f.app.GetDocument().IsModified());
    // The copies go only once their phrases are saved.
    QCOMPARE(QDir(m_pFiles->path()).entryList(QDir::Files), files);
    f.dialogs.m_messages.clear();
    QVERIFY(f.app.GetDocManager().OnFileSave());
    QCOMPARE(f.dialogs.m_messages.size(), 0);
    QCOMPARE(FileTexts(strPath), merged);
    QCOMPARE(QDir(m_pFiles->path()).entryList(QDir::Files), QStringList{"notes.tlq"});
}

void TestSyncedFile::cleanDocumentFollowsItsFile()
{
    const QString strPath = Path(QStringLiteral("notes.tlq"));
    WritePhrases(strPath, {QStringLiteral("a"), QStringLiteral("b")});
    CAppFixture f;
    QVERIFY(f.app.InitInstance({strPath}));
    f.View().GetListCtrl().SetSelected(0);
    QCOMPARE(f.View().GetListCtrl().GetSelectedCount(), 1);

    RunCli({QStringLiteral("add"), strPath, QStringLiteral("cli")});
    QTRY_COMPARE_WITH_TIMEOUT(f.DocTexts(), (QStringList{"a", "b", "cli"}), 10000);
    QCOMPARE(f.Rows(), (QStringList{"cli", "b", "a"}));
    QCOMPARE(f.View().GetListCtrl().GetSelectedCount(), 0);
    QVERIFY(!f.app.GetDocument().IsModified());

    // As file synchronisation puts a file in place: another file renamed over it.
    const QString strOther = Path(QStringLiteral(".notes.tlq.tmp"));
    WritePhrases(strOther, {QStringLiteral("b?"), QStringLiteral("z")});
    QVERIFY(::rename(QFile::encodeName(strOther).constData(), QFile::encodeName(strPath).constData()) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.DocTexts(), (QStringList{"b?", "z"}), 10000);

    // With an unsaved change the file is left for Save to merge.
    f.AddPhrase(QStringLiteral("mine"));
    RunCli({QStringLiteral("add"), strPath, QStringLiteral("later")});
    QTest::qWait(1000);
    QCOMPARE(f.DocTexts(), (QStringList{"b?", "z", "mine"}));
    QVERIFY(f.app.GetDocument().IsModified());
    QCOMPARE(f.dialogs.m_messages.size(), 0);
}

QTEST_MAIN(TestSyncedFile)
#include "tst_syncedfile.moc"
