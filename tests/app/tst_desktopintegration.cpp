// SPDX-License-Identifier: GPL-3.0-or-later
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
    QTest::addColumn<QString>("strScalable");
    const QString strAppSvg = QStringLiteral("share/icons/hicolor/scalable/apps/tellamo.svg");
    const QString strDocumentSvg =
        QStringLiteral("share/icons/hicolor/scalable/mimetypes/application-x-tellamo.svg");
    QTest::newRow("256") << "share/icons/hicolor/256x256/apps/tellamo.png" << 256 << strAppSvg;
    QTest::newRow("48") << "share/icons/hicolor/48x48/apps/tellamo.png" << 48 << strAppSvg;
    QTest::newRow("document 32") << "share/icons/hicolor/32x32/mimetypes/application-x-tellamo.png" << 32
                                 << strDocumentSvg;
    QTest::newRow("document 16") << "share/icons/hicolor/16x16/mimetypes/application-x-tellamo.png" << 16
                                 << strDocumentSvg;
}

void TestDesktopIntegration::iconsInHicolor()
{
    QFETCH(QString, strPath);
    QFETCH(int, nSize);
    QFETCH(QString, strScalable);
    const QImage image(Installed(strPath));
    QCOMPARE(image.size(), QSize(nSize, nSize));
    QVERIFY(image.hasAlphaChannel());

    QVERIFY(ReadAll(Installed(strScalable)).contains("<svg"));
}

void TestDesktopIntegration::mimeTypeMatchesTlq()
{
    const QByteArray xml = ReadAll(Installed(QStringLiteral("share/mime/packages/tellamo.xml")));
    QVERIFY(xml.contains("<mime-type type=\"application/x-tellamo\">"));
    QVERIFY(xml.contains("<glob pattern=\"*.tlq\"/>"));
    // File managers show the type's own icon, named after it as the icon theme expects.
    QVERIFY(xml.contains("<icon name=\"application-x-tellamo\"/>"));
    // Where the mime database tool exists, the install step has compiled the type in.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        const QByteArray globs = ReadAll(Installed(QStringLiteral("share/mime/globs2")));
        QVERIFY2(globs.contains(":application/x-tellamo:*.tlq"), globs.constData());
        const QByteArray icons = ReadAll(Installed(QStringLiteral("share/mime/icons")));
        QVERIFY2(icons.contains("application/x-tellamo:application-x-tellamo\n"), icons.constData());
    }
}

QTEST_GUILESS_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
