// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineInfo.h"

namespace {

bool IsOneOf(const QString& strParam, std::initializer_list<QLatin1String> names)
{
    for (const QLatin1String name : names) {
        if (strParam.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void CCommandLineInfo::ParseParam(const QString& strParam, bool bFlag, bool bLast)
{
    if (bFlag)
        ParseParamFlag(strParam);
    else
        ParseParamNotFlag(strParam);
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
}

bool CCommandLineInfo::IsKnownSwitch(const QString& strName)
{
    CCommandLineInfo scratch;
    return scratch.ParseParamFlag(strName);
}

// The print switches are compared exactly; those that install scripts pass (register, unregister
// and "Embedding", which makes unregistering silent) in any case, as such scripts spell them either way.
bool CCommandLineInfo::ParseParamFlag(const QString& strParam)
{
    static const QLatin1String restart("RestartByRestartManager:");
    if (strParam == QLatin1String("pt")) {
        m_nShellCommand = FilePrintTo;
    } else if (strParam == QLatin1String("p")) {
        m_nShellCommand = FilePrint;
    } else if (IsOneOf(strParam, {QLatin1String("Register"), QLatin1String("Regserver"),
                                  QLatin1String("RegisterPerUser"), QLatin1String("RegserverPerUser")})) {
        m_nShellCommand = AppRegister;
    } else if (IsOneOf(strParam, {QLatin1String("Unregister"), QLatin1String("Unregserver"),
                                  QLatin1String("UnregisterPerUser"), QLatin1String("UnregserverPerUser")})) {
        m_nShellCommand = AppUnregister;
    } else if (IsOneOf(strParam, {QLatin1String("Embedding")})) {
        m_bRunEmbedded = true;
    } else if (strParam.startsWith(restart, Qt::CaseInsensitive) || strParam == QLatin1String("dde") ||
               strParam == QLatin1String("ddenoshow") || IsOneOf(strParam, {QLatin1String("Automation")})) {
        // Known, so that "/dde" and the like are taken as switches rather than as absolute paths, and
        // ignored: they ask for nothing this program does.
    } else {
        return false;
    }
    return true;
}

void CCommandLineInfo::ParseParamNotFlag(const QString& strParam)
{
    if (m_strFileName.isEmpty())
        m_strFileName = strParam;
}

void ParseCommandLine(const QStringList& parameters, CCommandLineInfo& info)
{
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QString& strParam = parameters.at(i);
        const bool bFlag =
            strParam.startsWith(QLatin1Char('-')) ||
            (strParam.startsWith(QLatin1Char('/')) && CCommandLineInfo::IsKnownSwitch(strParam.mid(1)));
        info.ParseParam(bFlag ? strParam.mid(1) : strParam, bFlag, i == parameters.size() - 1);
    }
}
