// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "polling.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Runs the poll ticks' exchanges on a thread of its own, one tick every interval, and hands the
// answers over only when they would change the display: a radio that holds still costs the
// window's thread nothing. A tick that overruns its interval is followed by the next at once;
// ticks never overlap and never queue.
//
// Keeps the port coming back by itself: a port that is not open, or is lost while running
// (cable pulled, radio switched off with its USB port), is closed and looked for again once a
// second; polling starts again as soon as it opens. A radio that merely stops answering leaves the
// port open and the ticks going, and the listener is told that it went silent.
class PollWorker final : public Polling
{
public:
    static constexpr std::chrono::milliseconds defaultReopenInterval{1000};

    // `reopenInterval`: how long between two looks for the port while it is not open.
    explicit PollWorker(SerialLine& line,
                        std::chrono::milliseconds reopenInterval = defaultReopenInterval)
        : m_line(line), m_reopenInterval(reopenInterval)
    {}
    ~PollWorker() override { stop(); }
    PollWorker(const PollWorker&) = delete;
    PollWorker& operator=(const PollWorker&) = delete;

    void start(PollListener& listener, std::chrono::milliseconds interval) override;
    void stop() override;
    void refresh() override { m_refresh = true; }

private:
    using Clock = std::chrono::steady_clock;

    void run(PollListener& listener, std::chrono::milliseconds interval);
    // Sleeps until `when`; false as soon as the worker is told to stop.
    bool sleepUntil(Clock::time_point when);
    bool stopRequested();
    // One attempt to open the port; true once it is open.
    bool reopen(PollListener& listener);

    SerialLine& m_line;
    const std::chrono::milliseconds m_reopenInterval;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false; // guarded by m_mutex
    std::atomic<bool> m_refresh = false;
    // The open failure last reported; worker thread only.
    std::optional<OpenFailure> m_reportedFailure;
    HearingWatch m_hearing; // worker thread only
};
