// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchMeasure.h"

#include <QElapsedTimer>

#include <malloc.h>
#include <sys/resource.h>

long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

CMeasure Measure(const std::function<void()>& measured, bool bTrim)
{
    if (bTrim)
        malloc_trim(0);
    const long nFaults = MinorPageFaults();
    QElapsedTimer timer;
    timer.start();
    measured();
    return {double(timer.nsecsElapsed()) / 1e6, MinorPageFaults() - nFaults};
}

void KeepBest(CMeasure& best, const CMeasure& run, int nRun)
{
    if (nRun == 0 || run.dMs < best.dMs)
        best = run;
}

CMeasure BestOf(int nRuns, const std::function<void()>& prepare, const std::function<void()>& measured)
{
    CMeasure best;
    for (int i = 0; i < nRuns; ++i) {
        if (prepare)
            prepare();
        KeepBest(best, Measure(measured), i);
    }
    return best;
}

std::pair<CMeasure, CMeasure> BestOfPair(int nRuns, const std::function<void()>& first,
                                         const std::function<void()>& second,
                                         const std::function<void()>& prepareFirst,
                                         const std::function<void()>& prepareSecond)
{
    std::pair<CMeasure, CMeasure> best;
    for (int i = 0; i < nRuns; ++i) {
        if (prepareFirst)
            prepareFirst();
        KeepBest(best.first, Measure(first), i);
        if (prepareSecond)
            prepareSecond();
        KeepBest(best.second, Measure(second), i);
    }
    return best;
}
