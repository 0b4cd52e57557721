// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Cuts the bytes arriving on the line into five-byte blocks, as Yaesu's five-byte radios do:
// every five bytes are one command, whatever they are. Their manuals allow "up to 200 ms between
// each byte"; whether a radio drops a block left incomplete longer than that they do not say, so
// the framer does either.
class FiveByteFramer
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t blockLength = 5;
    // How long a block may wait for its next byte before a radio that drops it does.
    static constexpr std::chrono::milliseconds dropAfter{200};

    explicit FiveByteFramer(bool dropsIncomplete = true) : m_dropsIncomplete(dropsIncomplete) {}

    // The blocks these bytes complete, in order. `arrived`: when they came in; a block begun
    // longer than dropAfter before is dropped first by a radio that drops one.
    std::vector<std::string> feed(std::string_view bytes, Clock::time_point arrived);

    // The bytes of a block not yet complete.
    const std::string& pending() const { return m_pending; }
    // Forgets a block begun, as noise on the line spoils it.
    void clear() { m_pending.clear(); }

private:
    bool m_dropsIncomplete = true;
    std::string m_pending;
    Clock::time_point m_lastByte{};
};
