// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineInfo.h"

#include <QTest>

Q_DECLARE_METATYPE(CCommandLineInfo::ShellCommand)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<CCommandLineInfo::ShellCommand>("command");
    QTest::addColumn<QString>("strFileName");
    QTest::addColumn<bool>("bEmbedded");

    using C = CCommandLineInfo;
    const auto row = [](const char* name, QStringList parameters, C::ShellCommand command, const char* file,
                        bool bEmbedded = false) {
        QTest::newRow(name) << parameters << command << QString::fromUtf8(file) << bEmbedded;
    };
    row("nothing", {}, C::FileNew, "");
    row("a file", {"notes.tlq"}, C::FileOpen, "notes.tlq");
    row("an absolute path", {"/home/ann/notes.tlq"}, C::FileOpen, "/home/ann/notes.tlq");
    row("a path that looks like a switch", {"/p.tlq"}, C::FileOpen, "/p.tlq");
    row("only the first file counts", {"a.tlq", "b.tlq"}, C::FileOpen, "a.tlq");
    row("print", {"/p", "a.tlq"}, C::FilePrint, "a.tlq");
    row("print with a dash", {"-p", "a.tlq"}, C::FilePrint, "a.tlq");
    row("print is exact", {"-P", "a.tlq"}, C::FileOpen, "a.tlq");
    row("print to", {"/pt", "a.tlq", "Printer", "Driver", "Port"}, C::FilePrintTo, "a.tlq");
    row("print to, file after the switch's arguments", {"a.tlq", "/pt", "P", "D", "O", "extra"},
        C::FilePrintTo, "a.tlq");
    row("register", {"/Register"}, C::AppRegister, "");
    row("regserver any case", {"-REGSERVER"}, C::AppRegister, "");
    row("register per user", {"/registerperuser"}, C::AppRegister, "");
    row("regserver per user", {"/RegserverPerUser"}, C::AppRegister, "");
    row("unregister", {"/Unregister"}, C::AppUnregister, "");
    row("unregserver any case", {"/unregserver"}, C::AppUnregister, "");
    row("unregister per user", {"-UnregisterPerUser"}, C::AppUnregister, "");
    row("unregserver per user", {"/UNREGSERVERPERUSER"}, C::AppUnregister, "");
    row("embedding", {"/Embedding"}, C::FileNew, "", true);
    row("automation any case", {"-automation", "a.tlq"}, C::FileOpen, "a.tlq");
    row("dde", {"/dde"}, C::FileNew, "");
    row("ddenoshow with a file", {"/ddenoshow", "a.tlq"}, C::FileOpen, "a.tlq");
    row("dde is exact", {"/DDE"}, C::FileOpen, "/DDE");
    row("restart", {"/RestartByRestartManager:4F2A-77", "a.tlq"}, C::FileOpen, "a.tlq");
    row("unknown dash switch ignored", {"-x", "--verbose", "a.tlq"}, C::FileOpen, "a.tlq");
    row("a lone dash ignored", {"-"}, C::FileNew, "");
    row("switch after the file", {"a.tlq", "/p"}, C::FilePrint, "a.tlq");
    row("print without a file", {"/p"}, C::FilePrint, "");
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, parameters);
    QFETCH(CCommandLineInfo::ShellCommand, command);
    QFETCH(QString, strFileName);
    QFETCH(bool, bEmbedded);

    CCommandLineInfo info;
    ParseCommandLine(parameters, info);
    QCOMPARE(info.m_nShellCommand, command);
    QCOMPARE(info.m_strFileName, strFileName);
    QCOMPARE(info.m_bRunEmbedded, bEmbedded);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
