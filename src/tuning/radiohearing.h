// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "polltick.h"

#include <chrono>
#include <string_view>

class SerialLine;

// Whether the radio on the open port answers the display, for the operator to read beside the
// readouts. Nothing drawn on the face depends on it.
struct RadioHearing
{
    using WallClock = std::chrono::system_clock;

    enum class State {
        Waiting,   // the port has just opened; nothing heard yet
        Answering, // the last tick got answers
        Silent,    // nothing heard for a while
        Refusing   // the radio answers "?;": it does not know the command
    };

    State state = State::Waiting;
    std::string_view refusedCommand;     // with Refusing: the command it answered "?;" to
    WallClock::time_point silentSince{}; // with Silent: the last answer, or the port's opening

    bool operator==(const RadioHearing&) const = default;
};

// Follows the ticks on the open port and says when what the operator is told should change. A
// radio is called silent only after a second without an answer, so one lost reply on a noisy line
// changes nothing. The second is measured on the steady clock, so that setting the machine's clock
// neither hides nor fakes a silence; the wall clock only dates it for the operator.
class HearingWatch
{
public:
    using Clock = std::chrono::steady_clock;
    using WallClock = RadioHearing::WallClock;

    static constexpr std::chrono::seconds silenceAfter{1};

    void portOpened(Clock::time_point now, WallClock::time_point wallNow);
    // After a tick, with the command the radio answered "?;" to, if any. True when the hearing
    // changed.
    bool tickDone(const TickAnswers& answers, std::string_view refusedCommand,
                  Clock::time_point now, WallClock::time_point wallNow);
    const RadioHearing& hearing() const { return m_hearing; }

private:
    RadioHearing m_hearing;
    Clock::time_point m_lastHeard{};
    WallClock::time_point m_lastHeardWall{};
};

// After a tick that ended in a time-out: the command that timed out, when what the radio sent
// back holds its "?;". Reads what waits on the line; the next exchange would discard it anyway.
std::string_view refusedCommand(SerialLine& line, const TickAnswers& answers);
