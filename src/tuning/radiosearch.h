// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radioprobe.h"
#include "serialline.h"
#include "tickanswers.h"

#include <chrono>
#include <optional>
#include <vector>

// Finds the speed and the command set of the radio on the open device when it does not
// answer the first tick at 9600 8N1, one probe per step, so a stop or a device ahead is noticed
// between probes. A round goes over the speeds once: Yaesu's five-byte reads, then the common
// ASCII speeds with RTS low (where something answered first), Icom's CI-V reads, and only when
// nothing answered at all and the device shows CTS as a radio with hardware handshake does
// (rtsevidence.h), the ASCII speeds again with RTS raised. Between rounds the device is polled at
// 9600 as at first sight, so a radio switched on there later is heard as soon as ever; a new round
// starts a few seconds after the last. Every probe and every tick between rounds goes out after a
// quiet line (probeQuiet, see radioprobe.h), and each probe is one or two reads with the usual
// reply wait, so a silent device is sent fewer commands a second than the tick sends it.
class RadioSearch
{
public:
    using Clock = std::chrono::steady_clock;

    // How long after a round that found nothing the next may start.
    static constexpr std::chrono::seconds roundsApart{5};

    // A device was opened. `known`: what it was found to be earlier in the run, tried first.
    void portOpened(Clock::time_point now, const std::optional<FoundRadio>& known);
    // After a tick of the device's own set, which began at `began`: true when it is time for a
    // round (the radio was not heard since the device opened, and the tick's first exchange went
    // unanswered).
    bool due(const TickAnswers& answers, Clock::time_point began, Clock::time_point now);
    void begin();
    bool searching() const { return m_next < m_steps.size(); }
    // One probe. The radio, when that probe found it; the round is over then. Every probe needs
    // the line quiet first (probeQuiet): none is sent before nextProbeAt() says.
    std::optional<FoundRadio> probeNext(SerialLine& line, Clock::time_point now);
    // While searching, after a probe or the tick that began the round: when the next probe may go
    // out, `after` or later.
    Clock::time_point nextProbeAt(Clock::time_point after);
    // While the device has not been heard: when the tick due at `due` may go out, after the line
    // has been quiet for probeQuiet as before every probe, so that a radio at another speed has
    // dropped whatever it made of the last write.
    Clock::time_point nextTickAt(Clock::time_point due) const;
    // The round that just ended heard nothing at any speed.
    bool heardNothing() const { return m_roundsEnded > 0 && !m_answeredAt; }
    // Nothing more is looked for on this device: it answered.
    void heard()
    {
        m_heard = true;
        m_steps.clear();
        m_next = 0;
    }

private:
    std::vector<ProbeStep> m_steps;
    std::size_t m_next = 0;
    bool m_answeredThisRound = false;
    bool m_raisedRtsAdded = false;
    bool m_heard = false;            // since the device opened
    int m_roundsEnded = 0;           // since the device opened
    std::optional<int> m_answeredAt; // the speed at which something last answered
    Clock::time_point m_nextRound{};
    // When the display last wrote to the line, as far as the search knows: the start of a probe
    // or tick that heard nothing (it wrote only then), or the end of one that heard something.
    Clock::time_point m_lastWrite{};
    bool m_wroteUntilTheEnd = false; // the last probe heard something and may have written late
};
