#pragma once

#include <functional>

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
