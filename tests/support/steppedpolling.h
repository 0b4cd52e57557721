// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "polling.h"

// Polling for window tests: no thread and no clock. Each step() runs one tick's exchanges on the
// test's thread and hands the answers to the window when they would change what it shows, by the
// same rule as the worker, and after refresh() whatever they are; the window applies them once the
// test lets its event loop run.
class SteppedPolling final : public Polling
{
public:
    explicit SteppedPolling(SerialLine& line) : m_line(line) {}

    void start(PollListener& listener, std::chrono::milliseconds) override
    {
        m_listener = &listener;
    }
    void stop() override { m_listener = nullptr; }
    void refresh() override { m_shown = {}; }

    bool running() const { return m_listener != nullptr; }
    // One tick; nothing at all while the window has the polling stopped.
    void step()
    {
        if (!m_listener)
            return;
        const TickAnswers answers = exchangeTick(m_line);
        if (m_shown.take(answers))
            m_listener->tickAnswered(answers);
    }

    // What the worker tells the window about the port and the radio.
    void reportOpened(const std::string& device = "/dev/fake")
    {
        m_shown = {}; // the radio behind the port may be another one
        if (m_listener)
            m_listener->portOpened(device);
    }
    void reportFailure(int error, const std::string& device = "/dev/fake")
    {
        if (m_listener)
            m_listener->portFailed(OpenFailure{device, error, device + ": scripted failure"});
    }
    void reportLost(const std::string& device = "/dev/fake")
    {
        if (m_listener)
            m_listener->portLost(device);
    }
    void reportHearing(const RadioHearing& hearing)
    {
        if (m_listener)
            m_listener->radioHeard(hearing);
    }

private:
    SerialLine& m_line;
    PollListener* m_listener = nullptr;
    ShownAnswers m_shown;
};
