// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "poller.h"
#include "polling.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The thread the poller runs on, so the window's thread never waits for the radio. It runs the
// poller's steps and sleeps until the next one falls due or it is told to stop; every decision
// about the port and the radio is the poller's.
class PollWorker final : public Polling
{
public:
    // `servers`: where rig servers may read the radio; `serversAlone`: no serial device is ever
    // opened (Poller).
    PollWorker(SerialLine& line, Poller::Search search, std::vector<ServerAddress> servers = {},
               bool serversAlone = false)
        : m_line(line), m_search(std::move(search)), m_servers(std::move(servers)),
          m_serversAlone(serversAlone)
    {}
    // Waits for the thread, which closes the line as it ends.
    ~PollWorker() override { finish(); }
    PollWorker(const PollWorker&) = delete;
    PollWorker& operator=(const PollWorker&) = delete;

    void start(PollListener& listener, std::chrono::milliseconds interval) override;
    // Returns at once, even while the thread is inside a slow open(); the thread closes the line
    // and ends by itself.
    void stop() override;
    void refresh() override;

private:
    using Clock = Poller::Clock;

    void run();
    // Sleeps until `when`; false as soon as the worker is told to stop.
    bool sleepUntil(Clock::time_point when);
    // Stops and waits for the thread.
    void finish();

    SerialLine& m_line;
    const Poller::Search m_search;
    const std::vector<ServerAddress> m_servers;
    const bool m_serversAlone;
    std::unique_ptr<Poller> m_poller; // replaced only while no thread runs
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false; // guarded by m_mutex
};
