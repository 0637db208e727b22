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
