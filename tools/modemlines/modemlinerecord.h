// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// What the emulated modem lines of a pseudo-terminal share between the program that drives them
// (the display, with the modemlines library preloaded), the radio simulator on the other end and
// the test that watches both: the files of the folder named in the environment, and the log's
// records. Plain C++, no Qt.

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modemlines {

// The environment variable that names the folder; without it the library changes nothing.
inline constexpr const char* folderVariable = "DIAL_MODEM_LINES";
// In the folder: the path of the terminal end whose lines are emulated (the simulator writes it
// before it says it is ready), the log of the lines (appended by the library, one record a line)
// and the radio's Clear To Send ("1" asserted, anything else not; read at every TIOCMGET).
inline constexpr const char* terminalFile = "terminal";
inline constexpr const char* logFile = "lines.log";
inline constexpr const char* ctsFile = "cts";

// One record of the log:  "<ns> <event> <detail> dtr=<0|1> rts=<0|1>"
// `at` is CLOCK_MONOTONIC in nanoseconds, the clock of std::chrono::steady_clock, so every process
// on the machine reads the same time. The lines are as they are after the event.
struct Record
{
    enum class Event {
        Open,   // the program opened the device (the kernel raises both lines unless at B0)
        First,  // the program's first call on a descriptor after opening it
        Change, // a later call changed a line
        Close,  // the program closed a descriptor of the device
    };

    std::int64_t at = 0;
    Event event = Event::Open;
    std::string detail; // the call ("ioctl TIOCMBIC", "tcsetattr"); the descriptor for Open, Close
    bool dtr = false;
    bool rts = false;

    bool operator==(const Record&) const = default;
};

inline constexpr std::array<std::string_view, 4> eventNames{"open", "first", "change", "close"};

inline std::string_view nameOf(Record::Event event)
{
    return eventNames[static_cast<std::size_t>(event)];
}

// The record as a line of the log, without its newline. The detail is one word: its spaces become
// underscores.
inline std::string format(const Record& record)
{
    std::string detail = record.detail.empty() ? "-" : record.detail;
    for (char& c : detail)
        c = c == ' ' ? '_' : c;
    return std::to_string(record.at) + ' ' + std::string(nameOf(record.event)) + ' ' + detail +
           " dtr=" + (record.dtr ? '1' : '0') + " rts=" + (record.rts ? '1' : '0');
}

// A line of the log as a record; nothing when it is not one (a line still being written).
inline std::optional<Record> parse(std::string_view line)
{
    const auto word = [&line]() {
        const std::size_t end = line.find(' ');
        const std::string_view taken = line.substr(0, end);
        line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
        return taken;
    };
    Record record;
    const std::string_view at = word();
    const auto [stop, error] = std::from_chars(at.data(), at.data() + at.size(), record.at);
    if (at.empty() || error != std::errc{} || stop != at.data() + at.size())
        return std::nullopt;
    const std::string_view event = word();
    std::size_t index = 0;
    while (index < eventNames.size() && eventNames[index] != event)
        ++index;
    if (index == eventNames.size())
        return std::nullopt;
    record.event = static_cast<Record::Event>(index);
    record.detail = std::string(word());
    for (char& c : record.detail)
        c = c == '_' ? ' ' : c;
    const std::string_view dtr = word();
    const std::string_view rts = word();
    if ((dtr != "dtr=0" && dtr != "dtr=1") || (rts != "rts=0" && rts != "rts=1") || !line.empty())
        return std::nullopt;
    record.dtr = dtr.back() == '1';
    record.rts = rts.back() == '1';
    return record;
}

} // namespace modemlines
