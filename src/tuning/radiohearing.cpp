// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiohearing.h"

#include "serialline.h"

void HearingWatch::portOpened(RadioHearing::WallClock::time_point now)
{
    m_hearing = RadioHearing{};
    m_lastHeard = now;
}

bool HearingWatch::tickDone(const TickAnswers& answers, std::string_view refused,
                            RadioHearing::WallClock::time_point now)
{
    RadioHearing next = m_hearing;
    if (answers.vfo) {
        m_lastHeard = now;
        next = RadioHearing{RadioHearing::State::Answering, {}, {}};
    } else if (!refused.empty()) {
        next = RadioHearing{RadioHearing::State::Refusing, refused, {}};
    } else if (now - m_lastHeard >= silenceAfter) {
        next = RadioHearing{RadioHearing::State::Silent, {}, m_lastHeard};
    }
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
