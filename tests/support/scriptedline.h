// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A fake serial line with a scripted radio behind it. The radio's characters are scheduled
// against the commands the display writes: on a chosen poll of the wait that follows command n
// (counted from 1 in order of writing), in as many pieces as the test likes. The counted wait
// runs poll by poll with no clock, so a 20000-poll wait takes no time.
//
// Characters due on a poll the wait never reached arrive late: just before the next exchange
// starts, so its discard drops them. A piece scheduled for poll 0 of command n arrives after that
// exchange's discard and before its command goes out, so it is part of what the exchange reads:
// that is how a late reply is split across the discard.
class ScriptedLine final : public SerialLine
{
public:
    // The reply to the next command not yet scripted: its text arrives in the receive buffer on
    // poll `onPoll` of that command's wait.
    void answer(std::string text, long onPoll = 1) { send(++m_scripted, onPoll, std::move(text)); }
    // The next command not yet scripted gets no reply at all.
    void stayQuiet() { ++m_scripted; }
    // Characters that arrive on poll `onPoll` of the wait after command `command`, whatever the
    // other scripted answers say.
    void send(int command, long onPoll, std::string text)
    {
        m_arrivals.push_back(Arrival{command, onPoll, std::move(text)});
        // Pieces due at the same moment arrive in the order they were scripted.
        std::stable_sort(
            m_arrivals.begin(), m_arrivals.end(), [](const Arrival& a, const Arrival& b) {
                return a.command != b.command ? a.command < b.command : a.onPoll < b.onPoll;
            });
    }
    // Characters already waiting in the buffer, as from a line that was noisy before a command.
    void inject(const std::string& text) { m_buffer += text; }

    // Everything that happened on the line, one entry per operation: "open", "close", "rts",
    // "discard", "write FA;", "read FA00014070000;". Counts are not logged; see polls().
    const std::vector<std::string>& log() const { return m_log; }
    std::vector<std::string> commands() const
    {
        std::vector<std::string> written;
        for (const std::string& entry : m_log) {
            if (entry.rfind("write ", 0) == 0)
                written.push_back(entry.substr(6));
        }
        return written;
    }
    long polls() const { return m_polls; }
    // How many commands have been written so far: the number of the last one.
    int written() const { return m_written; }
    const std::string& buffer() const { return m_buffer; }
    bool isOpen() const override { return m_open; }
    bool isLost() const override { return m_lost; }
    std::string device() const override { return m_device; }

    // Called with each log entry as it happens, e.g. to see the display's state at "close".
    std::function<void(const std::string&)> onCall;

    // Makes every open() fail with this errno.
    void failOpenWith(int error) { m_openError = error; }
    // The next opens fail with these errnos in turn, 0 for one that succeeds; after them, opens
    // go as failOpenWith() says.
    void openResults(std::vector<int> errors) { m_openResults = std::move(errors); }
    // The device goes away once command `command` has been written, as a pulled cable does: the
    // line is lost until it is closed.
    void loseAfterCommand(int command) { m_loseAfter = command; }

    std::optional<OpenFailure> open(const std::string& device) override
    {
        note("open");
        m_device = device;
        int error = m_openError;
        if (m_nextOpenResult < m_openResults.size())
            error = m_openResults[m_nextOpenResult++];
        if (error != 0)
            return OpenFailure{device, error};
        m_open = true;
        m_settings = {};
        return std::nullopt;
    }
    std::optional<OpenFailure> open() { return open("/dev/fake"); }
    void close() override
    {
        note("close");
        m_open = false;
        m_lost = false;
    }
    // Logged as "settings 38400 2 rts-low": speed, stop bits, and RTS left low.
    bool configure(const LineSettings& settings) override
    {
        deliverLate();
        m_settings = settings;
        note("settings " + std::to_string(settings.bitsPerSecond) + ' ' +
             std::to_string(settings.stopBits) + (settings.raiseRts ? " rts" : " rts-low"));
        return true;
    }
    LineSettings settings() const override { return m_settings; }
    void raiseRts() override
    {
        deliverLate();
        note("rts");
    }
    // What the device shows on CTS; nothing, as a line without modem lines, unless set.
    void showClearToSend(std::optional<bool> asserted) { m_clearToSend = asserted; }
    std::optional<bool> clearToSend() override { return m_clearToSend; }
    void discardInput() override
    {
        deliverLate();
        note("discard");
        m_buffer.clear();
    }
    void write(std::string_view text) override
    {
        deliverLate();
        ++m_written;
        m_poll = 0;
        deliverDue(); // poll 0: after the discard, before the command
        note("write " + std::string(text));
        if (m_written == m_loseAfter)
            m_lost = true;
    }
    int count() override
    {
        ++m_polls;
        if (m_lost)
            return 0; // a device that has gone away answers nothing
        deliverDue();
        return static_cast<int>(m_buffer.size());
    }
    std::string read() override
    {
        deliverDue();
        std::string all;
        all.swap(m_buffer);
        note("read " + all);
        return all;
    }
    long awaitPoll(long next, long /*last*/, int /*minimumCount*/) override
    {
        m_poll = next;
        return next;
    }

private:
    std::optional<bool> m_clearToSend;
    struct Arrival
    {
        int command = 0;
        long onPoll = 1;
        std::string text;
    };

    void note(std::string entry)
    {
        m_log.push_back(std::move(entry));
        if (onCall)
            onCall(m_log.back());
    }

    // Everything due up to command `command`, poll `poll`, in order of arrival.
    void deliverUpTo(int command, long poll)
    {
        auto due = m_arrivals.begin();
        while (due != m_arrivals.end() &&
               (due->command < command || (due->command == command && due->onPoll <= poll))) {
            m_buffer += due->text;
            ++due;
        }
        m_arrivals.erase(m_arrivals.begin(), due);
    }
    void deliverDue() { deliverUpTo(m_written, m_poll); }
    // The last wait is over: whatever it was still owed arrives now.
    void deliverLate() { deliverUpTo(m_written, afterEveryPoll); }

    static constexpr long afterEveryPoll = 1L << 40;

    std::vector<Arrival> m_arrivals; // sorted by command, then poll
    std::string m_buffer;
    std::vector<std::string> m_log;
    int m_scripted = 0; // commands that answer() and stayQuiet() have scripted
    int m_written = 0;  // commands written so far
    long m_poll = 0;
    long m_polls = 0;
    int m_openError = 0;
    std::string m_device = "/dev/fake"; // opened, or last tried
    std::vector<int> m_openResults;
    std::size_t m_nextOpenResult = 0;
    int m_loseAfter = 0;
    LineSettings m_settings;
    bool m_open = false;
    bool m_lost = false;
};
