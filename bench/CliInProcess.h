// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchMeasure.h"

#include <QStringList>

// tellamo-cli's command run inside the benchmark's process, its standard output sent to /dev/null
// meanwhile; a failure ends the benchmark.
void RunCliInProcess(const QStringList& arguments);

// Prints a figure beside its baseline with their ratio and whether it is within 1.5 of it, and what
// the baseline is; true when it is.
bool ReportAgainstBaseline(const char* pszWhat, const CMeasure& value, const CMeasure& baseline,
                           const char* pszBaseline);
