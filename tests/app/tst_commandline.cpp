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
    // printer|driver|port, per user, embedded, automated, shell DDE, restart identifier
    QTest::addColumn<QString>("strRest");

    using C = CCommandLineInfo;
    const auto row = [](const char* name, QStringList parameters, C::ShellCommand command, const char* file,
                        const char* rest = "||,0,0,0,0,") {
        QTest::newRow(name) << parameters << command << QString::fromUtf8(file) << QString::fromUtf8(rest);
    };
    row("nothing", {}, C::FileNew, "");
    row("a file", {"notes.tlq"}, C::FileOpen, "notes.tlq");
    row("an absolute path", {"/home/ann/notes.tlq"}, C::FileOpen, "/home/ann/notes.tlq");
    row("a path that looks like a switch", {"/p.tlq"}, C::FileOpen, "/p.tlq");
    row("only the first file counts", {"a.tlq", "b.tlq"}, C::FileOpen, "a.tlq");
    row("print", {"/p", "a.tlq"}, C::FilePrint, "a.tlq");
    row("print with a dash", {"-p", "a.tlq"}, C::FilePrint, "a.tlq");
    row("print is exact", {"-P", "a.tlq"}, C::FileOpen, "a.tlq");
    row("print to", {"/pt", "a.tlq", "Printer", "Driver", "Port"}, C::FilePrintTo, "a.tlq",
        "Printer|Driver|Port,0,0,0,0,");
    row("print to, file after the switch's arguments", {"a.tlq", "/pt", "P", "D", "O", "extra"},
        C::FilePrintTo, "a.tlq", "P|D|O,0,0,0,0,");
    row("register", {"/Register"}, C::AppRegister, "");
    row("regserver any case", {"-REGSERVER"}, C::AppRegister, "");
    row("register per user", {"/registerperuser"}, C::AppRegister, "", "||,1,0,0,0,");
    row("regserver per user", {"/RegserverPerUser"}, C::AppRegister, "", "||,1,0,0,0,");
    row("unregister", {"/Unregister"}, C::AppUnregister, "");
    row("unregserver any case", {"/unregserver"}, C::AppUnregister, "");
    row("unregister per user", {"-UnregisterPerUser"}, C::AppUnregister, "", "||,1,0,0,0,");
    row("unregserver per user", {"/UNREGSERVERPERUSER"}, C::AppUnregister, "", "||,1,0,0,0,");
    row("embedding", {"/Embedding"}, C::FileNew, "", "||,0,1,0,0,");
    row("automation any case", {"-automation", "a.tlq"}, C::FileOpen, "a.tlq", "||,0,0,1,0,");
    row("dde", {"/dde"}, C::FileNew, "", "||,0,0,0,1,");
    row("ddenoshow with a file", {"/ddenoshow", "a.tlq"}, C::FileOpen, "a.tlq", "||,0,0,0,1,");
    row("dde is exact", {"/DDE"}, C::FileOpen, "/DDE");
    row("restart", {"/RestartByRestartManager:4F2A-77", "a.tlq"}, C::FileOpen, "a.tlq", "||,0,0,0,0,4F2A-77");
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
    QFETCH(QString, strRest);

    CCommandLineInfo info;
    ParseCommandLine(parameters, info);
    QCOMPARE(info.m_nShellCommand, command);
    QCOMPARE(info.m_strFileName, strFileName);
    const QString strSeen = QStringLiteral("%1|%2|%3,%4,%5,%6,%7,%8")
                                .arg(info.m_strPrinterName, info.m_strDriverName, info.m_strPortName)
                                .arg(int(info.m_bRegisterPerUser))
                                .arg(int(info.m_bRunEmbedded))
                                .arg(int(info.m_bRunAutomated))
                                .arg(int(info.m_bShellDde))
                                .arg(info.m_strRestartIdentifier);
    QCOMPARE(strSeen, strRest);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
