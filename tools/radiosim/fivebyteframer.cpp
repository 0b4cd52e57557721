// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "fivebyteframer.h"

#include <utility>

std::vector<std::string> FiveByteFramer::feed(std::string_view bytes, Clock::time_point arrived)
{
    if (bytes.empty())
        return {};
    if (m_dropsIncomplete && !m_pending.empty() && arrived - m_lastByte > dropAfter)
        m_pending.clear();
    m_lastByte = arrived;
    std::vector<std::string> blocks;
    for (const char c : bytes) {
        m_pending += c;
        if (m_pending.size() == blockLength)
            blocks.push_back(std::exchange(m_pending, {}));
    }
    return blocks;
}
