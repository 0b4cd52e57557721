// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pollworker.h"

void PollWorker::start(PollListener& listener, std::chrono::milliseconds interval)
{
    finish();
    m_stopping = false;
    m_poller = std::make_unique<Poller>(m_line, m_search, listener, interval, PollClocks{},
                                        m_servers, m_serversAlone);
    m_thread = std::thread([this] { run(); });
}

void PollWorker::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_poller)
        m_poller->requestStop();
}

void PollWorker::refresh()
{
    if (m_poller)
        m_poller->refresh();
}

void PollWorker::finish()
{
    stop();
    if (m_thread.joinable())
        m_thread.join();
    m_poller.reset();
    // The stop interrupted the line's waits; a later start must find them working.
    m_line.resumeWaits();
}

bool PollWorker::sleepUntil(Clock::time_point when)
{
    std::unique_lock lock(m_mutex);
    // A step that overran needs no sleep at all; even an expired wait would cost a wake-up.
    if (when <= Clock::now())
        return !m_stopping;
    return !m_wake.wait_until(lock, when, [this] { return m_stopping; });
}

void PollWorker::run()
{
    while (sleepUntil(m_poller->step())) {
    }
    // The port is released by the thread that used it, as soon as polling ends.
    m_poller->close();
}
