// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "poller.h"
#include "pollrecorder.h"
#include "recordingline.h"
#include "steppedclock.h"

#include <chrono>
#include <functional>
#include <utility>

// The poller on one device behind a RecordingLine, on a fake clock that only the line's waits and
// the poller's steps move: every byte the display sends over a search, with its time and settings.
struct RecordedSearch
{
    using Clock = RecordingLine::Clock;

    explicit RecordedSearch(RecordingLine::Answer answer)
        : line(clock, std::move(answer)),
          poller(
              line,
              [] {
                  return PortLook{{"/dev/device"}, {}, false, {}};
              },
              recorder, std::chrono::milliseconds(100), clock.clocks())
    {}

    // Steps the poller, each step when it falls due, for `span` or until `done` says so.
    void runFor(Clock::duration span, const std::function<bool()>& done = {})
    {
        ::runFor(poller, clock, span, done);
    }

    SteppedClock clock;
    RecordingLine line;
    PollRecorder recorder;
    Poller poller;
};
