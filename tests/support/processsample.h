// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// What the kernel tells of a running process in /proc at one moment: its processor time, its
// wake-ups and its memory. The benchmarks read it only through here, so that each figure of the
// same name is taken the same way in all of them.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

struct ProcessSample
{
    std::chrono::steady_clock::time_point at;
    // utime + stime of all its threads, in clock ticks (/proc/PID/stat): coarse, but kept by every
    // kernel.
    long long clockTicks = 0;
    // The scheduler's run time of all its threads and of the main thread alone, in nanoseconds
    // (/proc/PID/task/TID/schedstat); -1 where the kernel keeps none.
    long long runNanoseconds = -1;
    long long mainRunNanoseconds = -1;
    // Context switches of all its threads: each voluntary one is a sleep that a wake-up ended.
    long long voluntarySwitches = 0;
    long long involuntarySwitches = 0;

    // The process `pid` now, every thread of it, the ones that ended before now aside.
    static ProcessSample of(pid_t pid)
    {
        ProcessSample taken;
        taken.at = std::chrono::steady_clock::now();
        const std::filesystem::path process = "/proc/" + std::to_string(pid);
        taken.mainRunNanoseconds = runTime(process);
        // Fields 14 and 15, counted after the command name, which is in parentheses and may
        // itself hold spaces.
        std::string stat = firstLine(process / "stat");
        if (const auto name = stat.rfind(')'); name != std::string::npos) {
            std::istringstream fields(stat.substr(name + 1));
            std::string field;
            for (int number = 3; fields >> field && number <= 15; ++number) {
                if (number >= 14)
                    taken.clockTicks += std::atoll(field.c_str());
            }
        }
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
            if (const long long run = runTime(task.path()); run >= 0)
                taken.runNanoseconds = std::max(0LL, taken.runNanoseconds) + run;
            taken.voluntarySwitches += statusValue(task.path(), "voluntary_ctxt_switches");
            taken.involuntarySwitches += statusValue(task.path(), "nonvoluntary_ctxt_switches");
        }
        return taken;
    }

    // Share of one core used since `earlier`, in per cent: from the scheduler's run time where
    // the kernel keeps it, else from the clock ticks.
    double cpuPercentSince(const ProcessSample& earlier) const
    {
        const double wall = std::chrono::duration<double>(at - earlier.at).count();
        if (runNanoseconds >= 0 && earlier.runNanoseconds >= 0)
            return 100.0 * double(runNanoseconds - earlier.runNanoseconds) / 1e9 / wall;
        return 100.0 * double(clockTicks - earlier.clockTicks) / double(::sysconf(_SC_CLK_TCK)) /
               wall;
    }
    // Wake-ups a second since `earlier`: context switches of either kind.
    double switchesPerSecondSince(const ProcessSample& earlier) const
    {
        const double wall = std::chrono::duration<double>(at - earlier.at).count();
        return double(voluntarySwitches + involuntarySwitches - earlier.voluntarySwitches -
                      earlier.involuntarySwitches) /
               wall;
    }

    // Memory figures of /proc/PID/status in kB (VmRSS, VmHWM, RssAnon, ...); a field the kernel
    // does not give is left out.
    static std::map<std::string, long> memoryKb(pid_t pid,
                                                std::initializer_list<const char*> fields)
    {
        std::map<std::string, long> kb;
        const std::filesystem::path process = "/proc/" + std::to_string(pid);
        for (const char* field : fields) {
            if (const long value = statusValue(process, field); value >= 0)
                kb[field] = value;
        }
        return kb;
    }

private:
    static std::string firstLine(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        return line;
    }
    // The first field of a task's schedstat: its run time in nanoseconds; -1 when there is none.
    static long long runTime(const std::filesystem::path& task)
    {
        std::ifstream schedstat(task / "schedstat");
        long long nanoseconds = -1;
        return schedstat >> nanoseconds ? nanoseconds : -1;
    }
    // The number after "FIELD:" in a status file; -1 when the field is not there.
    static long statusValue(const std::filesystem::path& task, const char* field)
    {
        std::ifstream status(task / "status");
        const std::size_t length = std::strlen(field);
        for (std::string row; std::getline(status, row);) {
            if (row.compare(0, length, field) == 0 && row.size() > length && row[length] == ':')
                return std::atol(row.c_str() + length + 1);
        }
        return -1;
    }
};
