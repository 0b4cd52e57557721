// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "civframer.h"

namespace {

constexpr char preamble = '\xFE';
constexpr char jammer = '\xFC';
constexpr char frameEnd = '\xFD';
constexpr std::size_t preambleLength = 2;

} // namespace

std::vector<std::string> CivFramer::feed(std::string_view bytes)
{
    std::vector<std::string> frames;
    for (const char c : bytes) {
        if (c == preamble) {
            // A preamble inside a frame starts a new one; more than two in a row are one.
            if (m_pending.size() > preambleLength)
                m_pending.clear();
            if (m_pending.size() < preambleLength)
                m_pending += c;
            continue;
        }
        if (m_pending.size() < preambleLength || c == jammer) {
            m_pending.clear();
            continue;
        }
        m_pending += c;
        if (c == frameEnd) {
            frames.push_back(std::move(m_pending));
            m_pending.clear();
        } else if (m_pending.size() > maxFrameLength) {
            m_pending.clear();
        }
    }
    return frames;
}
