// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"
#include "steppedclock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One byte the display sent: when its stop bits ended, at what line settings.
struct SentByte
{
    std::chrono::steady_clock::time_point at;
    int bitsPerSecond = 0;
    int stopBits = 1;
    std::uint8_t value = 0;
};

// A device the display searches or polls, on a fake clock: every byte written is recorded with
// the moment it has left the line, and the clock moves through every reply wait it sits out.
// `answer` gives the device's reply to a write at the line's present settings.
class RecordingLine final : public SerialLine
{
public:
    using Clock = std::chrono::steady_clock;
    using Answer = std::function<std::string(const LineSettings&, std::string_view)>;

    RecordingLine(SteppedClock& clock, Answer answer) : m_clock(clock), m_answer(std::move(answer))
    {}

    std::vector<SentByte> sent;

    std::optional<OpenFailure> open(const std::string& device) override
    {
        m_device = device;
        m_open = true;
        m_settings = {};
        return std::nullopt;
    }
    void close() override { m_open = false; }
    bool configure(const LineSettings& settings) override
    {
        m_settings = settings;
        m_buffer.clear();
        return true;
    }
    LineSettings settings() const override { return m_settings; }
    void raiseRts() override {}
    void discardInput() override { m_buffer.clear(); }
    void write(std::string_view text) override
    {
        // Each byte leaves after the one before it, or at once on an idle line.
        Clock::time_point at = std::max(m_clock.now, sent.empty() ? m_clock.now : sent.back().at);
        for (const char c : text) {
            at += characterTimeAt(m_settings);
            sent.push_back(
                {at, m_settings.bitsPerSecond, m_settings.stopBits, static_cast<std::uint8_t>(c)});
        }
        m_buffer = m_answer(m_settings, text);
    }
    int count() override { return static_cast<int>(m_buffer.size()); }
    std::string read() override { return std::exchange(m_buffer, {}); }
    // An answer is there at once; a wait for one that never comes takes its full length.
    long awaitPoll(long next, long last, int minimumCount) override
    {
        return m_clock.awaitPoll(next, last, count() >= minimumCount);
    }
    bool isOpen() const override { return m_open; }
    bool isLost() const override { return false; }
    std::string device() const override { return m_device; }

private:
    SteppedClock& m_clock;
    Answer m_answer;
    std::string m_device;
    std::string m_buffer;
    LineSettings m_settings;
    bool m_open = false;
};
