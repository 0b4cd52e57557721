// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "modemlinerecord.h"

#include <cstdint>
#include <vector>

namespace modemlines {

// The lines of the device as the log tells them, and whether the program holds them high. Opening
// a serial device raises DTR and RTS inside open(), before the program can make a call on it; the
// raise is the kernel's, and from the program's first call on that descriptor the lines are the
// program's. So a line counts as held high everywhere but between an open and its first call:
// that is what a radio keyed by the line would transmit on, and what must stay zero.
class History
{
public:
    // Takes the next record of the log. True when whether a line is held high changed with it.
    bool take(const Record& record)
    {
        const bool before = keyed();
        if (before)
            m_highNs += record.at - m_since;
        if (before && m_dtr)
            m_dtrHighNs += record.at - m_since;
        m_since = record.at;
        m_dtr = record.dtr;
        m_rts = record.rts;
        switch (record.event) {
        case Record::Event::Open:
            ++m_awaitingFirstCall;
            ++m_opens;
            break;
        case Record::Event::First:
            if (m_awaitingFirstCall > 0)
                --m_awaitingFirstCall;
            m_firstCalls.push_back(record);
            break;
        case Record::Event::Change:
        case Record::Event::Close:
            break;
        }
        return keyed() != before;
    }

    // A line is high and the program has had its chance to lower it.
    bool keyed() const { return m_awaitingFirstCall == 0 && (m_dtr || m_rts); }
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }
    // How long a line was held high, up to `until` (CLOCK_MONOTONIC nanoseconds).
    std::int64_t highNanoseconds(std::int64_t until) const
    {
        return m_highNs + (keyed() && until > m_since ? until - m_since : 0);
    }
    // How long DTR alone was held high, up to `until`.
    std::int64_t dtrHighNanoseconds(std::int64_t until) const
    {
        return m_dtrHighNs + (keyed() && m_dtr && until > m_since ? until - m_since : 0);
    }
    // The first call after each open, with the lines as that call left them.
    const std::vector<Record>& firstCalls() const { return m_firstCalls; }
    int opens() const { return m_opens; }

private:
    bool m_dtr = false;
    bool m_rts = false;
    int m_awaitingFirstCall = 0; // descriptors opened with no call on them yet
    int m_opens = 0;
    std::int64_t m_since = 0; // the time of the last record
    std::int64_t m_highNs = 0;
    std::int64_t m_dtrHighNs = 0;
    std::vector<Record> m_firstCalls;
};

} // namespace modemlines
