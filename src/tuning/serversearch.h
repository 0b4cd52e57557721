// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "commandset.h"
#include "rigserver.h"
#include "serverconnection.h"
#include "serverset.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The rig servers that may read the radio for the display (rigctld, flrig), on this machine or at
// the address the operator gave, and the one that does. Other programs share the radio through
// such a server, which holds the radio's serial port, possibly as a user whose open files the
// display cannot see: a server that answers a frequency and names a radio is port 1, and no
// serial device is opened while it is.
//
// A look connects to every address at once and asks each, without waiting for any answer: each
// step of the poller carries it on for at most `lookSlice`, so a server that accepts and never
// answers holds the serial port's steps up by no more than that. A refused connection costs
// nothing, so with no server running a look ends in its first slice. A server that gives no
// frequency within `lookLimit`, or whose radio is its own stand-in, is passed over. Where several
// answer, the first in the order of the addresses is port 1. Looks fall due at the start and then
// once a second while no radio is read, and once a second after a server was left.
class ServerSearch
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds lookAgainAfter{1000};
    // How long a step carries a look on, and how soon the next step should carry it on again.
    static constexpr std::chrono::milliseconds lookSlice{5};
    static constexpr std::chrono::milliseconds lookPace{20};
    // How long a server may take to give its answers to a look, once connected.
    static constexpr std::chrono::milliseconds lookLimit{500};
    // A server that answers nothing at all for this long is left, and the serial search runs.
    static constexpr std::chrono::milliseconds leaveAfter{3000};

    // How a step left the look.
    enum class Progress {
        Idle,    // no look is under way
        Looking, // still waiting for an answer
        Found,   // a server is port 1 now
        Ended,   // the look ended without one
    };

    // `addresses` in the order they are looked at; none, and the display reads serial ports only.
    explicit ServerSearch(std::vector<ServerAddress> addresses);
    ~ServerSearch();
    ServerSearch(const ServerSearch&) = delete;
    ServerSearch& operator=(const ServerSearch&) = delete;

    // Carries a look on, beginning one when it falls due at `now`. `radioRead`: a radio answers
    // on the serial port, and no look begins.
    Progress step(Clock::time_point now, bool radioRead);
    bool looking() const { return !m_looks.empty(); }
    // When the next look falls due, while none is under way.
    Clock::time_point nextLook() const { return m_nextLook; }

    // The servers the last look passed over as serving no radio, each with its reason.
    const std::vector<OpenFailure>& passedOver() const { return m_passedOver; }
    // Why the last look found no server: the first address's failure, a stand-in ahead of it.
    OpenFailure failure() const;

    // Whether a server is port 1.
    bool serving() const { return m_server.has_value(); }
    // The server that is port 1, as the operator is told: "rigctld at localhost:4532".
    std::string name() const { return m_server ? serverName(*m_server) : std::string(); }
    // What the server said the radio is; the set alone, and no speed, where it named no model.
    FoundRadio radio() const;
    SerialLine& connection() { return m_connection; }
    ServerSet& set() { return *m_set; }
    // The server closed the connection, or cannot be connected to again.
    bool gone() const { return !m_connection.isOpen() || m_connection.isLost(); }
    // After a tick through the server: whether it has now answered nothing for `leaveAfter`.
    // `answered`: the server answered anything in that tick, even that its radio did not.
    bool silentTooLong(Clock::time_point now, bool answered);
    // The server is no longer port 1; it is looked for again a second after `now`.
    void leave(Clock::time_point now);

    // From any thread: an answer being waited for ends at once.
    void interruptWaits() { m_connection.interruptWaits(); }
    void close();

private:
    struct Look;

    // Carries every look on once; true when none is waiting any more.
    bool carryOn();
    // The look that decides the search, once every look ahead of it has failed.
    Progress decide(Clock::time_point now);
    // Sleeps until one of the looks has news, or `until`.
    void waitForNews(Clock::time_point until) const;

    const std::vector<ServerAddress> m_addresses;
    std::vector<std::unique_ptr<Look>> m_looks; // one for each address, while a look is under way
    std::vector<OpenFailure> m_passedOver;
    std::optional<OpenFailure> m_failure;
    ServerConnection m_connection; // port 1's, taken over from its look
    std::unique_ptr<ServerSet> m_set;
    std::optional<ServerAddress> m_server;
    std::string m_model;
    Clock::time_point m_nextLook{};
    Clock::time_point m_lastAnswered{};
};
