// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliInProcess.h"

#include "CliCommand.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

void RunCliInProcess(const QStringList& arguments)
{
    std::fflush(stdout);
    const int nSaved = ::dup(STDOUT_FILENO);
    const int nNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(nNull, STDOUT_FILENO);
    const int nExit = RunCli(arguments);
    ::dup2(nSaved, STDOUT_FILENO);
    ::close(nNull);
    ::close(nSaved);
    if (nExit != 0)
        qFatal("tellamo-cli %s failed", qPrintable(arguments.join(QLatin1Char(' '))));
}

bool ReportAgainstBaseline(const char* pszWhat, const CMeasure& value, const CMeasure& baseline,
                           const char* pszBaseline)
{
    constexpr double dTarget = 1.5;
    const double dRatio = value.dMs / baseline.dMs;
    std::printf("%-8s %9.1f ms   baseline %9.1f ms   ratio %.2f   target <= %.2f   %s\n"
                "         baseline: %s\n",
                pszWhat, value.dMs, baseline.dMs, dRatio, dTarget, dRatio <= dTarget ? "met" : "MISSED",
                pszBaseline);
    return dRatio <= dTarget;
}
