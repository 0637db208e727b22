// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr int nTrials = 120;
const QString strPhrases = QStringLiteral("50000");

QByteArray ReadFile(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries(const QString& strFolder)
{
    return QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// SIGKILL at random moments of saving a large document over an older one: the file holds the old or
// the new bytes every time, and nothing is left beside it.
class TestKillDuringSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSaveLeavesTheOldOrTheNewFile();

private:
    // Starts the driver saving the new document over strTarget; false when it never got ready.
    bool StartSave(QProcess& process, const QString& strTarget);
    // Saves to strTarget without interruption: the milliseconds the save took, -1 on failure.
    qint64 SaveUninterrupted(const QString& strTarget);

    QTemporaryDir m_dir;
    QByteArray m_old;
    QByteArray m_new;
    qint64 m_nSaveMilliseconds = 0;
};

bool TestKillDuringSave::StartSave(QProcess& process, const QString& strTarget)
{
    process.start(QStringLiteral(TELLAMO_SAVE_DRIVER), {strTarget, strPhrases, QStringLiteral("new")});
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(-1))
            return false;
    }
    return process.readLine() == "ready\n";
}

qint64 TestKillDuringSave::SaveUninterrupted(const QString& strTarget)
{
    QProcess process;
    if (!StartSave(process, strTarget))
        return -1;
    QElapsedTimer timer;
    timer.start();
    process.waitForFinished(-1);
    const bool bSaved = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return bSaved ? timer.elapsed() : -1;
}

void TestKillDuringSave::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString strOld = m_dir.filePath(QStringLiteral("old.tlq"));
    QProcess old;
    old.start(QStringLiteral(TELLAMO_SAVE_DRIVER), {strOld, strPhrases, QStringLiteral("old")});
    QVERIFY(old.waitForFinished(-1) && old.exitCode() == 0);
    m_old = ReadFile(strOld);

    const QString strNew = m_dir.filePath(QStringLiteral("new.tlq"));
    m_nSaveMilliseconds = SaveUninterrupted(strNew);
    QVERIFY(m_nSaveMilliseconds >= 0);
    m_new = ReadFile(strNew);
    QVERIFY(!m_old.isEmpty() && !m_new.isEmpty() && m_old != m_new);
}

void TestKillDuringSave::killedSaveLeavesTheOldOrTheNewFile()
{
    QRandomGenerator random(12);
    const QDir folder(m_dir.filePath(QStringLiteral("trials")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString strTarget = folder.filePath(QStringLiteral("notebook.tlq"));
    int nOld = 0;
    int nNew = 0;
    for (int nTrial = 0; nTrial < nTrials; ++nTrial) {
        QFile::remove(strTarget);
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("old.tlq")), strTarget));

        QProcess process;
        QVERIFY(StartSave(process, strTarget));
        // The moments spread over the whole save and a little past it.
        QThread::usleep(random.bounded(quint64(m_nSaveMilliseconds) * 1250 + 1));
        process.kill();
        process.waitForFinished(-1);

        const QByteArray bytes = ReadFile(strTarget);
        const QByteArray trial = "trial " + QByteArray::number(nTrial);
        QVERIFY2(bytes == m_old || bytes == m_new, trial.constData());
        (bytes == m_old ? nOld : nNew)++;
        const QStringList entries = Entries(folder.path());
        if (entries != QStringList{QStringLiteral("notebook.tlq")}) {
            // Killed between naming the new file and renaming it: the next save removes the name.
            QCOMPARE(entries.size(), 2);
            QVERIFY2(SaveUninterrupted(strTarget) >= 0, trial.constData());
            QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("notebook.tlq")});
        }
    }
    qInfo("%d trials: %d left the old file, %d the new", nTrials, nOld, nNew);
}

QTEST_GUILESS_MAIN(TestKillDuringSave)
#include "tst_killduringsave.moc"
