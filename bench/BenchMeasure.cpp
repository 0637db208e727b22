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

std::pair<CMeasure, CMeasure> BestOfPair(int nRuns, const std::function<void()>& first,
                                         const std::function<void()>& second,
                                         const std::function<void()>& prepareFirst,
                                         const std::function<void()>& prepareSecond)
{
    std::pair<CMeasure, CMeasure> best;
    for (int i = 0; i < nRuns; ++i) {
        if (prepareFirst)
            prepareFirst();
        const CMeasure a = Measure(first);
        if (prepareSecond)
            prepareSecond();
        const CMeasure b = Measure(second);
        if (i == 0 || a.dMs < best.first.dMs)
            best.first = a;
        if (i == 0 || b.dMs < best.second.dMs)
            best.second = b;
    }
    return best;
}
