// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiohearing.h"

#include "serialline.h"

void HearingWatch::portOpened(Clock::time_point now, WallClock::time_point wallNow)
{
    m_hearing = RadioHearing{};
    m_lastHeard = now;
    m_lastHeardWall = wallNow;
}

bool HearingWatch::tickDone(const TickAnswers& answers, std::string_view refused,
                            Clock::time_point now, WallClock::time_point wallNow)
{
    if (answers.vfo) {
        m_lastHeard = now;
        m_lastHeardWall = wallNow;
    }
    RadioHearing next = m_hearing;
    // A radio that knows FR but answers "?;" to FB or MD is told as such, not as answering.
    if (!refused.empty())
        next = RadioHearing{RadioHearing::State::Refusing, refused, {}};
    else if (answers.vfo)
        next = RadioHearing{RadioHearing::State::Answering, {}, {}};
    else if (now - m_lastHeard >= silenceAfter)
        next = RadioHearing{RadioHearing::State::Silent, {}, m_lastHeardWall};
    if (next == m_hearing)
        return false;
    m_hearing = next;
    return true;
}

std::string_view refusedCommand(SerialLine& line, const TickAnswers& answers)
{
    std::string_view timedOut = "MD;";
    if (!answers.vfo)
        timedOut = "FR;";
    else if (!answers.frequency)
        timedOut = answers.vfo->frequencyCommand;
    else if (answers.mode)
        return {};
    if (line.count() == 0)
        return {};
    return line.read().find("?;") != std::string::npos ? timedOut : std::string_view{};
}
