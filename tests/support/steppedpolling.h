// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "poller.h"
#include "polling.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

// Polling for window tests: the display's own poller, with no thread and a clock of its own that
// moves one interval a tick. Each step() opens the port if it is not open and runs one tick on
// the test's thread; the window handles what it was told once the test lets its event loop run.
class SteppedPolling final : public Polling
{
public:
    // `search`: the devices the poller finds; by default the scripted line's one device.
    explicit SteppedPolling(SerialLine& line, Poller::Search search = oneDevice)
        : m_line(line), m_search(std::move(search))
    {}

    // Takes effect at the next start().
    void setSearch(Poller::Search search) { m_search = std::move(search); }

    void start(PollListener& listener, std::chrono::milliseconds interval) override
    {
        m_listener = &listener;
        m_interval = interval;
        PollClocks clocks;
        clocks.now = [this] { return m_now; };
        m_poller = std::make_unique<Poller>(m_line, m_search, listener, interval, clocks);
    }
    void stop() override { m_poller.reset(); }
    void refresh() override { m_poller->refresh(); }

    bool running() const { return m_poller != nullptr; }
    // One tick, after opening the port if it is not open; nothing at all while the window has
    // the polling stopped.
    void step()
    {
        if (!m_poller)
            return;
        if (!m_line.isOpen())
            m_poller->step();
        if (m_line.isOpen())
            m_poller->step();
        m_now += m_interval;
    }
    // Lets time pass without a tick, as between two tries at a port that will not open.
    void wait(std::chrono::milliseconds span) { m_now += span; }

    // News the poller would tell the window, for tests of how the window tells it on.
    PollListener& listener() { return *m_listener; }

private:
    static PortLook oneDevice() { return PortLook{{"/dev/fake"}, {}, false, {}}; }

    SerialLine& m_line;
    Poller::Search m_search;
    std::unique_ptr<Poller> m_poller;
    PollListener* m_listener = nullptr;
    std::chrono::milliseconds m_interval{100};
    Poller::Clock::time_point m_now = Poller::Clock::time_point{} + std::chrono::hours(1000);
};
