// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <chrono>
#include <ctime>

#include <sys/resource.h>

// CPU time used so far by this process, or by the calling thread with CLOCK_THREAD_CPUTIME_ID.
inline std::chrono::nanoseconds cpuTime(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec used{};
    ::clock_gettime(clock, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// Times the calling thread has gone to sleep so far: each one a wake-up later.
inline long sleepsOfThisThread()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}
