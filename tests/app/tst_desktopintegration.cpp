#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Installs the build into a temporary prefix and checks what a desktop needs to open ".tlq" files
// with Tellamo.
class TestDesktopIntegration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void desktopEntryOpensTheType();
    void iconsInHicolor_data();
    void iconsInHicolor();
    void mimeTypeMatchesTlq();

private:
    QString Installed(const QString& strRelative) const { return m_prefix.filePath(strRelative); }
    static QByteArray ReadAll(const QString& strPath);

    QTemporaryDir m_prefix;
};

QByteArray TestDesktopIntegration::ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestDesktopIntegration::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(TELLAMO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TELLAMO_BINARY_DIR),
                   QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

void TestDesktopIntegration::desktopEntryOpensTheType()
{
    const QString strEntry = Installed(QStringLiteral("share/applications/tellamo.desktop"));
    QVERIFY2(QFile::exists(strEntry), qPrintable(strEntry));
    QSettings entry(strEntry, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("Tellamo"));
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("tellamo %f"));
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("tellamo"));
    QVERIFY(ReadAll(strEntry).contains("\nMimeType=application/x-tellamo;\n"));

    const QString strValidate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!strValidate.isEmpty()) {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(strValidate, {strEntry});
        QVERIFY(validate.waitForFinished(60000));
        QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());
    }
    // Where the desktop database tool exists, the install step has recorded the association.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
        const QByteArray cache = ReadAll(Installed(QStringLiteral("share/applications/mimeinfo.cache")));
        QVERIFY2(cache.contains("application/x-tellamo=tellamo.desktop;"), cache.constData());
    }
}

void TestDesktopIntegration::iconsInHicolor_data()
{
    QTest::addColumn<QString>("strPath");
    QTest::addColumn<int>("nSize");
    QTest::newRow("256") << "share/icons/hicolor/256x256/apps/tellamo.png" << 256;
    QTest::newRow("48") << "share/icons/hicolor/48x48/apps/tellamo.png" << 48;
}

void TestDesktopIntegration::iconsInHicolor()
{
    QFETCH(QString, strPath);
    QFETCH(int, nSize);
    const QImage image(Installed(strPath));
    QCOMPARE(image.size(), QSize(nSize, nSize));
    QVERIFY(image.hasAlphaChannel());

    const QByteArray svg =
        ReadAll(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/tellamo.svg")));
    QVERIFY(svg.contains("<svg"));
}

void TestDesktopIntegration::mimeTypeMatchesTlq()
{
    const QByteArray xml = ReadAll(Installed(QStringLiteral("share/mime/packages/tellamo.xml")));
    QVERIFY(xml.contains("<mime-type type=\"application/x-tellamo\">"));
    QVERIFY(xml.contains("<glob pattern=\"*.tlq\"/>"));
    // Where the mime database tool exists, the install step has compiled the type in.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        const QByteArray globs = ReadAll(Installed(QStringLiteral("share/mime/globs2")));
        QVERIFY2(globs.contains(":application/x-tellamo:*.tlq"), globs.constData());
    }
}

QTEST_GUILESS_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
