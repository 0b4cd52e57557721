// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pollworker.h"

#include <algorithm>
#include <optional>

void PollWorker::start(PollListener& listener, std::chrono::milliseconds interval)
{
    stop();
    m_stopping = false;
    m_reportedFailure.reset();
    m_hearing.portOpened(Clock::now(), RadioHearing::WallClock::now());
    m_thread = std::thread([this, &listener, interval] { run(listener, interval); });
}

void PollWorker::stop()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_line.interruptWaits();
    m_thread.join();
    // The line is the caller's again, and a later start() must find its waits working.
    m_line.resumeWaits();
}

bool PollWorker::sleepUntil(Clock::time_point when)
{
    std::unique_lock lock(m_mutex);
    // A tick that overran needs no sleep at all; even an expired wait would cost a wake-up.
    if (when <= Clock::now())
        return !m_stopping;
    return !m_wake.wait_until(lock, when, [this] { return m_stopping; });
}

bool PollWorker::stopRequested()
{
    const std::lock_guard lock(m_mutex);
    return m_stopping;
}

bool PollWorker::reopen(PollListener& listener)
{
    const auto failure = m_line.open();
    if (failure) {
        // Said once per reason and device: a port that stays absent costs the window nothing.
        if (failure != m_reportedFailure) {
            m_reportedFailure = failure;
            listener.portFailed(*failure);
        }
        return false;
    }
    m_reportedFailure.reset();
    m_hearing.portOpened(Clock::now(), RadioHearing::WallClock::now());
    listener.portOpened(m_line.device());
    return true;
}

void PollWorker::run(PollListener& listener, std::chrono::milliseconds interval)
{
    ShownAnswers shown;
    // The window has just tried to open the port: a tick, or the next try, is one interval away.
    auto due = Clock::now() + (m_line.isOpen() ? interval : m_reopenInterval);
    while (sleepUntil(due)) {
        if (!m_line.isOpen()) {
            if (reopen(listener)) {
                shown = {}; // the radio behind the port may be another one
                due = Clock::now();
            } else {
                due = Clock::now() + m_reopenInterval;
            }
            continue;
        }

        const TickAnswers answers = exchangeTick(m_line);
        if (stopRequested())
            break; // told to stop during the tick: its answers may be cut short
        if (m_refresh.exchange(false))
            shown = {};
        if (shown.take(answers))
            listener.tickAnswered(answers);

        if (m_line.isLost()) {
            m_line.close();
            listener.portLost(m_line.device());
            due = Clock::now() + m_reopenInterval;
            continue;
        }
        const std::string_view refused = refusedCommand(m_line, answers);
        if (m_hearing.tickDone(answers, refused, Clock::now(), RadioHearing::WallClock::now()))
            listener.radioHeard(m_hearing.hearing());
        due = std::max(due + interval, Clock::now());
    }
}
