// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiohearing.h"

namespace {

// The command of the exchange that ended the tick.
std::string_view unansweredCommand(const TickAnswers& answers)
{
    if (!answers.vfo)
        return "FR;";
    if (!answers.frequency)
        return answers.vfo->frequencyCommand;
    return "MD;";
}

} // namespace

void HearingWatch::portOpened(Clock::time_point now, WallClock::time_point wallNow)
{
    m_hearing = RadioHearing{};
    m_lastWhole = now;
    m_refusedCommand = {};
    m_missedTicks = {};
    m_lastHeardWall = wallNow;
    m_noSpeed = false;
}

bool HearingWatch::searching()
{
    // A device that answered nothing at any speed stays told so through the later rounds, so
    // the operator's message does not come and go with each of them.
    if (m_noSpeed)
        return false;
    const RadioHearing before = m_hearing;
    m_hearing.state = RadioHearing::State::Searching;
    m_hearing.command = {};
    m_hearing.silentSince = {};
    return m_hearing != before;
}

bool HearingWatch::heardNothingAtAnySpeed()
{
    const RadioHearing before = m_hearing;
    m_noSpeed = true;
    m_hearing.state = RadioHearing::State::NoSpeed;
    m_hearing.command = {};
    m_hearing.silentSince = m_lastHeardWall;
    return m_hearing != before;
}

bool HearingWatch::radioFound(const FoundRadio& radio)
{
    const RadioHearing before = m_hearing;
    m_hearing.radio = radioName(radio);
    m_hearing.bitsPerSecond = radio.line.bitsPerSecond;
    return m_hearing != before;
}

bool HearingWatch::tickDone(const TickAnswers& answers, Clock::time_point now,
                            WallClock::time_point wallNow, std::string_view unanswered)
{
    if (answers.vfo) {
        m_lastHeardWall = wallNow;
        m_noSpeed = false;
    }
    if (unanswered.empty())
        unanswered = unansweredCommand(answers);
    if (answers.refused) {
        m_refusedCommand = unanswered;
        m_refusedAt = now;
    }
    // Refused within the last second, the same command that goes unanswered now.
    const bool refusing =
        !answers.mode && m_refusedCommand == unanswered && now - m_refusedAt < silenceAfter;
    // The reads the tick got past were answered; the one it ended at was not; the ones after it
    // were not asked.
    const std::size_t ended = !answers.vfo ? 0 : !answers.frequency ? 1 : !answers.mode ? 2 : 3;
    for (std::size_t read = 0; read < ended; ++read)
        m_missedTicks[read] = 0;
    if (ended < m_missedTicks.size())
        ++m_missedTicks[ended];
    RadioHearing next = m_hearing;
    next.command = {};
    next.silentSince = {};
    if (answers.mode) {
        m_lastWhole = now;
        m_refusedCommand = {};
        next.state = RadioHearing::State::Answering;
        next.command = answers.unreadable;
    } else if (now - m_lastWhole < silenceAfter) {
        return false; // a second's grace: one lost or refused reply is nothing to tell
    } else if (refusing) {
        next.state = RadioHearing::State::Refusing;
        next.command = unanswered;
    } else if (m_missedTicks[ended] < missedTicksBeforeTold) {
        // A late answer or two: the radio answers, only slowly.
        return false;
    } else if (answers.vfo) {
        next.state = RadioHearing::State::NotAnswering;
        next.command = unanswered;
    } else if (m_noSpeed) {
        next.state = RadioHearing::State::NoSpeed;
        next.silentSince = m_lastHeardWall;
    } else {
        next.state = RadioHearing::State::Silent;
        next.silentSince = m_lastHeardWall;
    }
    if (next == m_hearing)
        return false;
    m_hearing = next;
    return true;
}

bool HearingWatch::fromCache(bool cached)
{
    if (m_hearing.fromCache == cached)
        return false;
    m_hearing.fromCache = cached;
    return true;
}

bool HearingWatch::severalDevices(bool several)
{
    if (m_hearing.severalDevices == several)
        return false;
    m_hearing.severalDevices = several;
    return true;
}
