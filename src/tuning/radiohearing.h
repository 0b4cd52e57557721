// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "polltick.h"

#include "commandset.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>

// Whether the radio on the open port answers the display, for the operator to read beside the
// readouts; the face draws what the radio said as stale while it does not.
struct RadioHearing
{
    using WallClock = std::chrono::system_clock;

    enum class State {
        Waiting,      // the port has just opened; no whole tick answered yet
        Answering,    // whole ticks are answered
        Silent,       // nothing heard for a while
        NotAnswering, // the radio answers the first commands but leaves `command` unanswered
        Refusing,     // the radio answers "?;" to `command`: it does not know it
        Searching,    // nothing answered at 9600: looking for the radio's speed and command set
        NoSpeed       // nothing answered at any speed
    };

    State state = State::Waiting;
    // With NotAnswering and Refusing; with Answering, what the radio gives that the display cannot
    // show ("the data mode"), if anything.
    std::string command;
    WallClock::time_point silentSince{}; // with Silent and NoSpeed: the last answer, or the opening
    // More than one serial device is present and none was named for the radio: the silent
    // device may not be the radio at all.
    bool severalDevices = false;
    // What the radio was found to be by its answers, and at which speed; empty for a radio that
    // answered the first tick at 9600, which was asked nothing else.
    std::string radio;
    int bitsPerSecond = 0;
    // Read through a server that answers from its own cache (answersFromCache): it may go on
    // answering while its radio is off.
    bool fromCache = false;

    bool operator==(const RadioHearing&) const = default;
};

// Follows the ticks on the open port and says when what the operator is told should change.
// Anything short of a whole tick is told only after a second without one, so one lost or refused
// reply among answers changes nothing. That the radio does not answer a command (or anything) is
// told only once that same command went unanswered in several ticks in a row as well: on a slow
// line (a network bridge, a Bluetooth link, a rig server on another computer) answers come late
// now and then, each to a different command, and a radio that answers late still answers. The
// second is measured on the steady clock, so that setting the machine's clock neither hides nor
// fakes a silence; the wall clock only dates it.
class HearingWatch
{
public:
    using Clock = std::chrono::steady_clock;
    using WallClock = RadioHearing::WallClock;

    static constexpr std::chrono::seconds silenceAfter{1};
    // Ticks in a row that must leave the same command unanswered before the radio is said not
    // to answer it. More would not fit in the time a radio that stops answering is told within
    // when its other answers come slowly (a tick of two slow answers and a wait is half a second).
    static constexpr int missedTicksBeforeTold = 2;

    void portOpened(Clock::time_point now, WallClock::time_point wallNow);
    // After each tick. True when the hearing changed. `unanswered`: the command of the exchange
    // that ended the tick unanswered, in the set the radio is polled in; the first tick's when
    // empty.
    bool tickDone(const TickAnswers& answers, Clock::time_point now, WallClock::time_point wallNow,
                  std::string_view unanswered = {});
    // The search for the radio's speed began, or ended with nothing at any speed. True when the
    // hearing changed.
    bool searching();
    bool heardNothingAtAnySpeed();
    // The radio was found by its answers, or is polled as it was found before. True when the
    // hearing changed.
    bool radioFound(const FoundRadio& radio);
    // Whether other serial devices are present beside the open one. True when the hearing changed.
    bool severalDevices(bool several);
    // Whether port 1 answers from a cache of its own. True when the hearing changed.
    bool fromCache(bool cached);
    const RadioHearing& hearing() const { return m_hearing; }

private:
    RadioHearing m_hearing;
    Clock::time_point m_lastWhole{}; // the last whole tick, or the port's opening
    // The command last refused since the last whole tick, and when: a radio that answers "?;"
    // to it now and then, and nothing in between, still does not understand it.
    std::string m_refusedCommand;
    Clock::time_point m_refusedAt{};
    // For each of a tick's three reads (VFO, frequency, mode): in how many of the ticks that
    // asked it in a row it went unanswered. A tick that ended before asking it changes nothing.
    std::array<int, 3> m_missedTicks{};
    WallClock::time_point m_lastHeardWall{};
    bool m_noSpeed = false; // a whole search heard nothing since the last answer
};
