#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program. A parameter that begins with "-" is a switch, and so is
// one that begins with "/" and names a known switch ("/p"); any other "/..." is an absolute path.
// The first parameter that is not a switch is the file name, and after "pt" the next three are the
// printer, the driver and the port. Unknown switches are ignored.
class CCommandLineInfo
{
public:
    enum ShellCommand
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        AppRegister,
        AppUnregister
    };

    // One parameter, its switch character already taken off when bFlag is set; bLast for the last one.
    void ParseParam(const QString& strParam, bool bFlag, bool bLast);

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    QString m_strPrinterName;
    QString m_strDriverName;
    QString m_strPortName;
    bool m_bRegisterPerUser = false;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    // The shell's DDE and the restart manager's switches: noted, and otherwise without effect here.
    bool m_bShellDde = false;
    QString m_strRestartIdentifier;

    // Whether strName (without its "-" or "/") is a switch this parser knows.
    static bool IsKnownSwitch(const QString& strName);

private:
    bool ParseParamFlag(const QString& strParam);
    void ParseParamNotFlag(const QString& strParam);
};

// Parses the parameters that follow the program's name into info.
void ParseCommandLine(const QStringList& parameters, CCommandLineInfo& info);
