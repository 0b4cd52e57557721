// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiosearch.h"

#include "rtsevidence.h"

#include <algorithm>

void RadioSearch::portOpened(Clock::time_point now, const std::optional<FoundRadio>& known)
{
    m_steps.clear();
    m_next = 0;
    m_heard = false;
    m_roundsEnded = 0;
    m_answeredAt.reset();
    m_lastWrite = {};
    m_wroteUntilTheEnd = false;
    if (known)
        m_answeredAt = known->line.bitsPerSecond;
    m_nextRound = now;
}

bool RadioSearch::due(const TickAnswers& answers, Clock::time_point began, Clock::time_point now)
{
    if (answers.frequency)
        m_heard = true;
    // The tick's first command went out as it began, and the next ones only once the radio
    // answered the first.
    m_lastWrite = answers.vfo ? now : began;
    m_wroteUntilTheEnd = false;
    if (m_heard || answers.vfo || searching() || now < m_nextRound)
        return false;
    // "?;" means the line's speed is right and only the commands are not the radio's.
    if (answers.refused && !m_answeredAt)
        m_answeredAt = LineSettings{}.bitsPerSecond;
    return true;
}

void RadioSearch::begin()
{
    m_steps = probeRound(m_answeredAt);
    m_next = 0;
    m_answeredThisRound = false;
    m_raisedRtsAdded = false;
}

std::optional<FoundRadio> RadioSearch::probeNext(SerialLine& line, Clock::time_point now)
{
    if (!searching() || now < nextProbeAt(now))
        return std::nullopt;
    const ProbeStep step = m_steps[m_next++];
    const ProbeResult result = probe(line, step);
    m_lastWrite = now;
    m_wroteUntilTheEnd = result.answered;
    if (result.found) {
        heard();
        return result.found;
    }
    if (result.answered) {
        m_answeredThisRound = true;
        m_answeredAt = step.line.bitsPerSecond;
    }
    if (searching())
        return std::nullopt;
    if (!m_answeredThisRound && !m_raisedRtsAdded && mayRaiseRts(line.clearToSend())) {
        // Nothing answered with RTS low anywhere, and the device drives CTS as a radio with
        // hardware handshake does: such radios send only while RTS is raised.
        m_raisedRtsAdded = true;
        m_steps = raisedRtsSteps(m_answeredAt);
        m_next = 0;
        return std::nullopt;
    }
    ++m_roundsEnded;
    if (!m_answeredThisRound)
        m_answeredAt.reset();
    m_nextRound = now + roundsApart;
    return std::nullopt;
}

RadioSearch::Clock::time_point RadioSearch::nextProbeAt(Clock::time_point after)
{
    if (m_wroteUntilTheEnd) {
        m_lastWrite = after;
        m_wroteUntilTheEnd = false;
    }
    if (!searching())
        return after;
    return std::max(after, m_lastWrite + probeQuiet);
}

RadioSearch::Clock::time_point RadioSearch::nextTickAt(Clock::time_point due) const
{
    return m_heard ? due : std::max(due, m_lastWrite + probeQuiet);
}
