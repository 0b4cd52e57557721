// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "catframer.h"

std::vector<std::string> CatFramer::feed(std::string_view bytes)
{
    std::vector<std::string> commands;
    for (char c : bytes) {
        if (c == '\r' || c == '\n')
            continue;
        m_pending += c;
        if (c == ';') {
            commands.push_back(std::move(m_pending));
            m_pending.clear();
        } else if (m_pending.size() > maxCommandLength) {
            m_pending.erase(0, m_pending.size() - maxCommandLength);
        }
    }
    return commands;
}
