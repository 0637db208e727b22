// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the built program as a separate process with command-line switches, and checks its exit
// code, its output and the settings file it leaves behind. init() makes a new temporary home
// before each test, and the child's HOME and XDG_CONFIG_HOME point into it, so the user's own
// settings stay out of play. Tests seed files there, let the program run to its end, then read the
// result from disk. This limit, 30 seconds, bounds the wait for one run.
constexpr int kTimeoutMs = 30000;

} // namespace

// The real program with the switches that end it without a window: its exit status and what it
// leaves in the user's settings, which go to a temporary home.
class TestTellamoProcess : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void printSwitchOpensTheFileAndEnds();
    void registerSwitchEndsWithoutWritingSettings();
    void helpAndVersionOpenNoWindow_data();
    void helpAndVersionOpenNoWindow();
    void oldSettingsMoveToTheProgramsFolder();

private:
    // Runs the program to its end; false when it did not end normally within the time.
    bool Run(const QStringList& arguments, int& nExitCode);
    // Has to agree with the XDG_CONFIG_HOME given to the child, which is the config folder in the
    // temporary home. The tests read this file as INI, the text form QSettings uses for native
    // settings on Unix.
    QString SettingsFile() const { return m_pHome->filePath(QStringLiteral("config/Tellamo/Tellamo.conf")); }

    std::unique_ptr<QTemporaryDir> m_pHome;
};

// Qt Test calls this before each test function and each data row. Assigning the new directory
// destroys the previous one along with its files, so no settings carry over from one run to the
// next.
void TestTellamoProcess::init()
{
    m_pHome = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pHome->isValid());
}

// A program that cannot be started gives false as well. nExitCode is written only once the program
// has finished; after a timeout it keeps the caller's value.
bool TestTellamoProcess::Run(const QStringList& arguments, int& nExitCode)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the GUI program run on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_pHome->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_pHome->filePath(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    // Error output of the child goes straight to the test's own, where it shows up beside a
    // failure.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TELLAMO_EXECUTABLE), arguments);
    if (!program.waitForFinished(kTimeoutMs)) {
        program.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        program.waitForFinished();
        return false;
    }
    nExitCode = program.exitCode();
    return program.exitStatus() == QProcess::NormalExit;
}

void TestTellamoProcess::printSwitchOpensTheFileAndEnds()
{
    const QString strPath = m_pHome->filePath(QStringLiteral("print.tlq"));
    {
        // Creates a file of zero bytes; the block closes it before the program starts.
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Starts at -1 so that the comparison with 0 can only pass on a value Run() has stored.
    int nExitCode = -1;
    QVERIFY(Run({QStringLiteral("/p"), strPath}, nExitCode));
    QCOMPARE(nExitCode, 0);
    // It was opened: it heads the recent-file list written at the end.
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Recent File List/File1")).toString(), strPath);
}

void TestTellamoProcess::registerSwitchEndsWithoutWritingSettings()
{
    {
        // The settings reach the disk when this object is destroyed at the end of the block,
        // before the file is read as raw bytes.
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/kept.tlq"));
        // An empty entry would be dropped by any writing of the list.
        settings.setValue(QStringLiteral("Recent File List/File2"), QString());
    }
    QFile seeded(SettingsFile());
    QVERIFY(seeded.open(QIODevice::ReadOnly));
    const QByteArray before = seeded.readAll();
    seeded.close();

    int nExitCode = -1;
    QVERIFY(Run({QStringLiteral("/Register")}, nExitCode));
    QCOMPARE(nExitCode, 0);
    // Opened again by name, so that a file put in place of the seeded one would be read too.
    // Comparing bytes also catches a rewrite that keeps File1 but loses the empty File2.
    QVERIFY(seeded.open(QIODevice::ReadOnly));
    QCOMPARE(seeded.readAll(), before);
}

void TestTellamoProcess::helpAndVersionOpenNoWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expectedStart");

    QTest::newRow("version") << QStringList{"--version"} << QByteArray("tellamo 1.1\n");
    QTest::newRow("help") << QStringList{"--help"} << QByteArray("Usage: tellamo [FILE]\n");
    // The switch must win even when a file name stands before it.
    QTest::newRow("help after a file")
        << QStringList{"notes.tlq", "--help"} << QByteArray("Usage: tellamo [FILE]\n");
}

// Answered without a display: the X11 platform with none would end the program with an error.
void TestTellamoProcess::helpAndVersionOpenNoWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expectedStart);

    // Does not go through Run(), which sets the offscreen platform and forwards error output; here
    // the platform must be xcb, and the error output is captured to be compared with nothing.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("HOME"), m_pHome->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_pHome->filePath(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TELLAMO_EXECUTABLE), arguments);
    QVERIFY(program.waitForFinished(kTimeoutMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray out = program.readAllStandardOutput();
    // Only the beginning is compared, so further lines of help text may change freely; on a
    // mismatch the whole output is printed.
    QVERIFY2(out.startsWith(expectedStart), out.constData());
    QCOMPARE(program.readAllStandardError(), QByteArray());
    // The folder did not exist before the run, so its absence shows that no settings were written.
    QVERIFY(!QFileInfo::exists(m_pHome->filePath(QStringLiteral("config"))));
}

// Settings an earlier version kept under its old folder move to ~/.config/Tellamo once, the recent
// files with them; /Unregister then removes the new file.
void TestTellamoProcess::oldSettingsMoveToTheProgramsFolder()
{
    const QString strOld =
        m_pHome->filePath(QStringLiteral("config/Local AppWizard-Generated Applications/Tellamo.conf"));
    const QString strPath = m_pHome->filePath(QStringLiteral("print.tlq"));
    {
        // Both objects end with the block: the file is closed and the old settings are on disk
        // before the program runs.
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QSettings settings(strOld, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/older.tlq"));
    }
    int nExitCode = -1;
    QVERIFY(Run({QStringLiteral("/p"), strPath}, nExitCode));
    QCOMPARE(nExitCode, 0);
    QVERIFY(!QFileInfo::exists(strOld));
    // The old folder held nothing but this file, and it must go as well.
    QVERIFY(!QFileInfo::exists(QFileInfo(strOld).absolutePath()));
    {
        const QSettings settings(SettingsFile(), QSettings::IniFormat);
        // print.tlq, just opened, heads the list and pushes the moved entry from File1 to File2.
        // That order only comes about if the old settings are taken over before the new list is
        // written.
        QCOMPARE(settings.value(QStringLiteral("Recent File List/File1")).toString(), strPath);
        QCOMPARE(settings.value(QStringLiteral("Recent File List/File2")).toString(),
                 QStringLiteral("/older.tlq"));
    }

    QVERIFY(Run({QStringLiteral("/Unregister"), QStringLiteral("/Embedding")}, nExitCode));
    QCOMPARE(nExitCode, 0);
    QVERIFY(!QFileInfo::exists(SettingsFile()));
    // Checked once more, since the second run must not bring the old file back.
    QVERIFY(!QFileInfo::exists(strOld));
}

// The test itself needs no GUI, as the windows belong to the child process.
QTEST_GUILESS_MAIN(TestTellamoProcess)
#include "tst_tellamoprocess.moc"
