// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <chrono>
#include <ctime>

// CPU time used so far by this process, or by the calling thread with CLOCK_THREAD_CPUTIME_ID.
inline std::chrono::nanoseconds cpuTime(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec used{};
    ::clock_gettime(clock, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}
