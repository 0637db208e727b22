// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program. A parameter that begins with "-" is a switch, and so is
// one that begins with "/" and names a known switch ("/p"); any other "/..." is an absolute path.
// The first parameter that is not a switch is the file name; the others, such as the printer, driver
// and port that follow "pt", are ignored, as are unknown switches.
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
    bool m_bRunEmbedded = false;

    // Whether strName (without its "-" or "/") is a switch this parser knows.
    static bool IsKnownSwitch(const QString& strName);

private:
    bool ParseParamFlag(const QString& strParam);
    void ParseParamNotFlag(const QString& strParam);
};

// Parses the parameters that follow the program's name into info.
void ParseCommandLine(const QStringList& parameters, CCommandLineInfo& info);
