// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileResultText.h"
#include "PhraseFile.h"
#include "TellamoDoc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What the folder syncs of this process saw: the test's fsync below stands in for the C library's.
struct CFolderSyncs
{
    QString m_strTarget;        // the file whose bytes each folder sync records
    QList<QByteArray> m_synced; // the target's bytes at each folder sync
    int m_nFailWith = 0;        // an errno that folder syncs fail with, or 0
};

CFolderSyncs g_folderSyncs;

} // namespace

int fsync(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        QFile target(g_folderSyncs.m_strTarget);
        g_folderSyncs.m_synced.append(target.open(QIODevice::ReadOnly) ? target.readAll() : QByteArray());
        if (g_folderSyncs.m_nFailWith != 0) {
            errno = g_folderSyncs.m_nFailWith;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

CFileResult Save(const QString& strPath, const QString& strText)
{
    CTellamoDoc doc;
    CPhrase phrase;
    phrase.m_strPhrase = strText;
    doc.Append(std::move(phrase));
    return WritePhraseFile(strPath, [&doc](CArchive& ar) { doc.Serialize(ar); });
}

QByteArray ReadFile(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// What makes a successful save survive a power cut, and what a save cleans up after a kill.
class TestSaveDurability : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void folderIsSyncedOnceTheNewFileIsInPlace();
    void failedFolderSyncIsAFailedSave_data();
    void failedFolderSyncIsAFailedSave();
    void saveRemovesItsOwnLeftoverLink_data();
    void saveRemovesItsOwnLeftoverLink();

private:
    QTemporaryDir m_dir;
    QString m_strTarget;
};

void TestSaveDurability::init()
{
    m_strTarget = m_dir.filePath(QStringLiteral("notebook.tlq"));
    QFile::remove(m_strTarget);
    g_folderSyncs = {m_strTarget, {}, 0};
}

void TestSaveDurability::folderIsSyncedOnceTheNewFileIsInPlace()
{
    QVERIFY(Save(m_strTarget, QStringLiteral("old")).IsOk());
    const QByteArray old = ReadFile(m_strTarget);
    g_folderSyncs.m_synced.clear();

    const CFileResult result = Save(m_strTarget, QStringLiteral("new"));
    QVERIFY2(result.IsOk(), qPrintable(SaveMessage(result)));
    const QByteArray saved = ReadFile(m_strTarget);
    QVERIFY(saved != old);
    QCOMPARE(g_folderSyncs.m_synced, QList<QByteArray>{saved});
}

void TestSaveDurability::failedFolderSyncIsAFailedSave_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expectedPattern");

    QTest::newRow("I/O error") << EIO << QStringLiteral("Failed to save document.");
    QTest::newRow("no space") << ENOSPC << QStringLiteral("Disk full while accessing %1.");
}

void TestSaveDurability::failedFolderSyncIsAFailedSave()
{
    QFETCH(int, error);
    QFETCH(QString, expectedPattern);

    g_folderSyncs.m_nFailWith = error;
    const CFileResult result = Save(m_strTarget, QStringLiteral("new"));
    QCOMPARE(SaveMessage(result), expectedPattern.arg(m_strTarget));
}

void TestSaveDurability::saveRemovesItsOwnLeftoverLink_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");

    QTest::newRow("the target's name and six mixed-case letters")
        << QStringLiteral("notebook.tlq.qWeRty") << true;
    QTest::newRow("lower-case letters only") << QStringLiteral("notebook.tlq.backup") << false;
    QTest::newRow("upper-case letters only") << QStringLiteral("notebook.tlq.BACKUP") << false;
    QTest::newRow("a capitalised word") << QStringLiteral("notebook.tlq.Backup") << false;
    QTest::newRow("a digit among the letters") << QStringLiteral("notebook.tlq.qWeRt1") << false;
    QTest::newRow("seven letters") << QStringLiteral("notebook.tlq.qWeRtyU") << false;
    QTest::newRow("another file's leftover") << QStringLiteral("other.tlq.qWeRty") << false;
    QTest::newRow("the name without its extension") << QStringLiteral("notebook.qWeRty") << false;
}

void TestSaveDurability::saveRemovesItsOwnLeftoverLink()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);

    const QString strLeftover = m_dir.filePath(name);
    WriteFile(strLeftover, "complete");
    QVERIFY(Save(m_strTarget, QStringLiteral("new")).IsOk());
    QCOMPARE(!QFile::exists(strLeftover), removed);
    QFile::remove(strLeftover);
}

QTEST_GUILESS_MAIN(TestSaveDurability)
#include "tst_savedurability.moc"
