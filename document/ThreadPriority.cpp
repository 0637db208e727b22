// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

void YieldToForegroundThreads()
{
    // On Linux a thread's own id names it alone, so only its priority changes.
    constexpr int nBackgroundNice = 10;
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), nBackgroundNice);
}
