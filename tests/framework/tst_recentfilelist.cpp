// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentFileList.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kFirstID = 0xE110;

CRecentFileList MakeList()
{
    return CRecentFileList(kFirstID, QStringLiteral("Recent File List"), QStringLiteral("File%1"), 9, 30,
                           QStringLiteral("Recent File"));
}

QStringList Paths(const CRecentFileList& list)
{
    QStringList paths;
    for (int i = 0; i < list.GetCount(); ++i)
        paths.append(list[i]);
    return paths;
}

} // namespace

class TestRecentFileList : public QObject
{
    Q_OBJECT

private slots:
    void mostRecentFirstAndAtMostNine();
    void abbreviation_data();
    void abbreviation();
    void menuItems();
    void settingsEntries();
    void settingsKeepAwkwardPaths();
};

void TestRecentFileList::mostRecentFirstAndAtMostNine()
{
    CRecentFileList list = MakeList();
    int nChanges = 0;
    list.SetChangedHandler([&] { ++nChanges; });
    for (int i = 1; i <= 10; ++i)
        list.Add(QStringLiteral("/notes/%1.tlq").arg(i));
    QCOMPARE(nChanges, 10);
    QCOMPARE(list.GetCount(), 9);
    QCOMPARE(list[0], QStringLiteral("/notes/10.tlq"));
    QCOMPARE(list[8], QStringLiteral("/notes/2.tlq"));

    // A listed file moves to the top, given in any spelling of the same path.
    list.Add(QStringLiteral("/notes/./sub/../5.tlq"));
    QCOMPARE(list.GetCount(), 9);
    QCOMPARE(list[0], QStringLiteral("/notes/5.tlq"));
    QCOMPARE(list[1], QStringLiteral("/notes/10.tlq"));
    QCOMPARE(Paths(list).count(QStringLiteral("/notes/5.tlq")), 1);

    QDir::setCurrent(QStringLiteral("/tmp"));
    list.Add(QStringLiteral("relative.tlq"));
    QCOMPARE(list[0], QStringLiteral("/tmp/relative.tlq"));

    list.Remove(QStringLiteral("/notes/5.tlq"));
    QVERIFY(!Paths(list).contains(QStringLiteral("/notes/5.tlq")));
    QCOMPARE(list.GetCount(), 8);
}

void TestRecentFileList::abbreviation_data()
{
    QTest::addColumn<QString>("strPath");
    QTest::addColumn<QString>("strCurrentDir");
    QTest::addColumn<QString>("strExpected");

    QTest::newRow("short path whole") << "/home/ann/notes.tlq"
                                      << "/tmp"
                                      << "/home/ann/notes.tlq";
    QTest::newRow("exactly 30") << "/home/ann/docs/0123456789a.tlq"
                                << "/tmp"
                                << "/home/ann/docs/0123456789a.tlq";
    QTest::newRow("in the current folder") << "/home/ann/projects/2024/phrases/notes.tlq"
                                           << "/home/ann/projects/2024/phrases"
                                           << "notes.tlq";
    QTest::newRow("current folder with slash") << "/home/ann/notes.tlq"
                                               << "/home/ann/"
                                               << "notes.tlq";
    QTest::newRow("in a subfolder of the current one") << "/home/ann/x/notes.tlq"
                                                       << "/home/ann"
                                                       << "/home/ann/x/notes.tlq";
    QTest::newRow("a folder sharing the name's start") << "/home/ann2/notes.tlq"
                                                       << "/home/ann"
                                                       << "/home/ann2/notes.tlq";
    QTest::newRow("first folder, dots, last folders") << "/home/ann/projects/2024/phrases/notes.tlq"
                                                      << "/tmp"
                                                      << "/home/.../phrases/notes.tlq";
    QTest::newRow("one character too many drops a folder") << "/home/ann/abcdefghijk/notes.tlq"
                                                           << "/tmp"
                                                           << "/home/.../notes.tlq";
    QTest::newRow("only the last folder fits") << "/home/ann/projects/a-long-folder/notes-1.tlq"
                                               << "/tmp"
                                               << "/home/.../notes-1.tlq";
    QTest::newRow("name alone when the start does not fit") << "/a-very-long-first-folder/b/notes.tlq"
                                                            << "/tmp"
                                                            << "notes.tlq";
    QTest::newRow("file in the first folder") << "/a-very-long-first-folder-name/notes.tlq"
                                              << "/tmp"
                                              << "notes.tlq";
    QTest::newRow("long name never cut") << "/home/ann/a-file-name-of-more-than-thirty-characters.tlq"
                                         << "/tmp"
                                         << "a-file-name-of-more-than-thirty-characters.tlq";
    QTest::newRow("long name in the current folder") << "/home/a-file-name-of-more-than-thirty-characters.tlq"
                                                     << "/home"
                                                     << "a-file-name-of-more-than-thirty-characters.tlq";
}

void TestRecentFileList::abbreviation()
{
    QFETCH(QString, strPath);
    QFETCH(QString, strCurrentDir);
    QFETCH(QString, strExpected);
    CRecentFileList list = MakeList();
    list.Add(strPath);
    const QString strName = list.GetDisplayName(0, strCurrentDir);
    QCOMPARE(strName, strExpected);
    if (QFileInfo(strPath).fileName().size() <= 30)
        QVERIFY2(strName.size() <= 30, qPrintable(strName));
}

void TestRecentFileList::menuItems()
{
    CRecentFileList list = MakeList();
    auto items = list.GetMenuItems();
    QCOMPARE(items.size(), 1u);
    QCOMPARE(items[0].nID, kFirstID);
    QCOMPARE(items[0].strText, QStringLiteral("Recent File"));
    QVERIFY(!items[0].bEnabled);

    QDir::setCurrent(QStringLiteral("/tmp"));
    list.Add(QStringLiteral("/srv/R&D notes.tlq"));
    list.Add(QStringLiteral("/tmp/here.tlq"));
    items = list.GetMenuItems();
    QCOMPARE(items.size(), 2u);
    QCOMPARE(items[0].nID, kFirstID);
    QCOMPARE(items[0].strText, QStringLiteral("&1 here.tlq"));
    QCOMPARE(items[1].nID, kFirstID + 1);
    QCOMPARE(items[1].strText, QStringLiteral("&2 /srv/R&&D notes.tlq"));
    QVERIFY(items[1].bEnabled);
}

void TestRecentFileList::settingsEntries()
{
    QTemporaryDir dir;
    const QString strIni = dir.filePath(QStringLiteral("Tellamo.conf"));
    {
        QSettings settings(strIni, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/a.tlq"));
        settings.setValue(QStringLiteral("Recent File List/File2"), QString());
        settings.setValue(QStringLiteral("Recent File List/File3"), QStringLiteral("/c.tlq"));
        settings.setValue(QStringLiteral("Recent File List/File4"), QStringLiteral("/a.tlq"));
        settings.setValue(QStringLiteral("Recent File List/File10"), QStringLiteral("/ten.tlq"));
        settings.setValue(QStringLiteral("Recent File List/Stale"), QStringLiteral("x"));
        settings.setValue(QStringLiteral("Other/Kept"), QStringLiteral("y"));
    }

    CRecentFileList list = MakeList();
    {
        QSettings settings(strIni, QSettings::IniFormat);
        list.ReadList(settings);
    }
    QCOMPARE(Paths(list), (QStringList{QStringLiteral("/a.tlq"), QStringLiteral("/c.tlq")}));

    list.Add(QStringLiteral("/new.tlq"));
    {
        QSettings settings(strIni, QSettings::IniFormat);
        list.WriteList(settings);
    }
    QSettings settings(strIni, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Recent File List"));
    QCOMPARE(settings.childKeys(),
             (QStringList{QStringLiteral("File1"), QStringLiteral("File2"), QStringLiteral("File3")}));
    QCOMPARE(settings.value(QStringLiteral("File1")).toString(), QStringLiteral("/new.tlq"));
    QCOMPARE(settings.value(QStringLiteral("File2")).toString(), QStringLiteral("/a.tlq"));
    QCOMPARE(settings.value(QStringLiteral("File3")).toString(), QStringLiteral("/c.tlq"));
    settings.endGroup();
    QCOMPARE(settings.value(QStringLiteral("Other/Kept")).toString(), QStringLiteral("y"));

    // An empty list leaves no section behind.
    CRecentFileList empty = MakeList();
    empty.WriteList(settings);
    QVERIFY(!settings.childGroups().contains(QStringLiteral("Recent File List")));
}

void TestRecentFileList::settingsKeepAwkwardPaths()
{
    const QStringList paths{QStringLiteral("/n/a,b;c.tlq"), QStringLiteral("/n/@String(x).tlq"),
                            QStringLiteral("/n/=eq\"quoted\".tlq"), QStringLiteral("/n/Ünïcödé ☃.tlq"),
                            QStringLiteral("/n/back\\slash.tlq")};
    QTemporaryDir dir;
    const QString strIni = dir.filePath(QStringLiteral("Tellamo.conf"));
    CRecentFileList list = MakeList();
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        list.Add(*it);
    {
        QSettings settings(strIni, QSettings::IniFormat);
        list.WriteList(settings);
    }
    CRecentFileList read = MakeList();
    QSettings settings(strIni, QSettings::IniFormat);
    read.ReadList(settings);
    QCOMPARE(Paths(read), paths);
}

QTEST_GUILESS_MAIN(TestRecentFileList)
#include "tst_recentfilelist.moc"
