// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pacedoutput.h"

#include <algorithm>

void PacedOutput::push(std::string reply, Clock::time_point readyAt)
{
    if (reply.empty())
        return;
    const Clock::time_point start = std::max(readyAt, m_lineFreeAt);
    m_lineFreeAt = start + m_characterTime * static_cast<long>(reply.size());
    m_queue.push_back(Reply{std::move(reply), start});
}

std::string PacedOutput::takeDue(Clock::time_point now)
{
    std::string due;
    while (!m_queue.empty()) {
        const Reply& front = m_queue.front();
        while (m_sent < front.text.size() &&
               front.start + m_characterTime * static_cast<long>(m_sent + 1) <= now) {
            due += front.text[m_sent];
            ++m_sent;
        }
        if (m_sent < front.text.size())
            break;
        m_queue.pop_front();
        m_sent = 0;
    }
    return due;
}

std::optional<PacedOutput::Clock::time_point> PacedOutput::nextDue() const
{
    if (m_queue.empty())
        return std::nullopt;
    return m_queue.front().start + m_characterTime * static_cast<long>(m_sent + 1);
}
