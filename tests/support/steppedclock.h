// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "poller.h"

#include <algorithm>
#include <chrono>
#include <functional>

// The poller's clocks, faked: they move only as the test, the poller's steps and the fake lines'
// reply waits move them, so minutes of polling run in no time and every run is the same. The wall
// clock moves with the monotonic one, as the hearing's times of day do on a real machine.
struct SteppedClock
{
    using Clock = Poller::Clock;

    // Far from zero, so that a time before the first step is still a time on the clock.
    static constexpr Clock::time_point origin = Clock::time_point{} + std::chrono::hours(1000);
    static constexpr std::chrono::system_clock::time_point wallOrigin =
        std::chrono::system_clock::time_point{} + std::chrono::hours(2000);
    // The reply wait's polls fall due this far apart (SerialLine::awaitPoll).
    static constexpr std::chrono::microseconds pollSpacing{10};

    Clock::time_point now = origin;

    PollClocks clocks()
    {
        PollClocks fake;
        fake.now = [this] { return now; };
        fake.wallNow = [this] { return wallOrigin + (now - origin); };
        return fake;
    }

    // A fake line's reply wait (SerialLine::awaitPoll): with the answer already waiting it ends
    // at once; one that never comes takes the whole wait, poll `last`, in fake time.
    long awaitPoll(long next, long last, bool answered)
    {
        if (answered)
            return next;
        now += (last - next) * pollSpacing;
        return last;
    }
};

// Runs the poller's steps, each when it falls due, for `span` of fake time, or until `done` says
// so.
inline void runFor(Poller& poller, SteppedClock& clock, SteppedClock::Clock::duration span,
                   const std::function<bool()>& done = {})
{
    for (const SteppedClock::Clock::time_point end = clock.now + span;
         clock.now < end && !(done && done());)
        clock.now = std::max(clock.now, std::min(poller.step(), end));
}
