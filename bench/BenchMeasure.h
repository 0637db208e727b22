// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

// One timed run: milliseconds, and the minor page faults it took (first touches of memory, which
// cost much on some virtual machines and explain many of the differences between runs).
struct CMeasure
{
    double dMs = 0.0;
    long nPageFaults = 0;
};

long MinorPageFaults();

// Times measured(). With bTrim, what earlier runs freed goes back to the system first, so the run
// pays for touching its memory anew, as the first open of a file does; else the allocator hands
// the memory out again.
CMeasure Measure(const std::function<void()>& measured, bool bTrim = true);

// Keeps run in best when it is the first of the runs (nRun 0) or faster than best.
void KeepBest(CMeasure& best, const CMeasure& run, int nRun);

// The fastest of nRuns runs of measured(); prepare() (if any) runs untimed before each.
CMeasure BestOf(int nRuns, const std::function<void()>& prepare, const std::function<void()>& measured);

// The fastest of nRuns runs of each, the two taking turns so that a slow spell of the machine falls
// on both; prepareFirst() and prepareSecond() (if any) run untimed before each run of theirs.
std::pair<CMeasure, CMeasure> BestOfPair(int nRuns, const std::function<void()>& first,
                                         const std::function<void()>& second,
                                         const std::function<void()>& prepareFirst = {},
                                         const std::function<void()>& prepareSecond = {});
