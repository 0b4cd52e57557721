// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"

#include <chrono>
#include <deque>
#include <optional>
#include <string>

// The radio's transmit side: replies leave one character per character time on an absolute
// schedule, so a late wake-up does not stretch the rest of the reply. A reply that is ready
// while another is still going out waits its turn, as on a radio's serial port.
class PacedOutput
{
public:
    using Clock = std::chrono::steady_clock;

    // Characters of this time each: the radio's own line settings, 9600 8N1 unless told.
    explicit PacedOutput(std::chrono::nanoseconds perCharacter = characterTime)
        : m_characterTime(perCharacter)
    {}

    // Queues a reply that may start at `readyAt` (the command's arrival plus the answer delay).
    // Character i (from 0) is handed out at start + (i + 1) character times: when its stop bit
    // is through and a receiver would have it.
    void push(std::string reply, Clock::time_point readyAt);

    // The characters whose time has come by `now`, in order; they leave the queue.
    std::string takeDue(Clock::time_point now);

    // When the next character falls due; empty when nothing is queued.
    std::optional<Clock::time_point> nextDue() const;

    bool idle() const { return m_queue.empty(); }

private:
    struct Reply
    {
        std::string text;
        Clock::time_point start;
    };

    std::chrono::nanoseconds m_characterTime = characterTime;
    std::deque<Reply> m_queue;
    std::size_t m_sent = 0;           // characters of the front reply already handed out
    Clock::time_point m_lineFreeAt{}; // when the last queued reply's last character is through
};
