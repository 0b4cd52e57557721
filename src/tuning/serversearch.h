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

// The rig servers on this machine that may read the radio for the display (rigctld, flrig), and
// the one that does. Other programs share the radio through such a server, which holds the
// radio's serial port, possibly as a user whose open files the display cannot see: a server that
// answers a frequency is port 1, and no serial device is opened while it is.
//
// A look tries each address in turn. A refused connection costs nothing, so with no server
// running a look takes no time at all; a server that accepts but gives no frequency within
// serverLookBound is passed over. Looks fall due at the start and then once a second while no
// radio is read, and once a second after a server went away.
class ServerSearch
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds lookAgainAfter{1000};

    // `addresses` in the order they are looked at; none, and the display reads serial ports only.
    explicit ServerSearch(std::vector<ServerAddress> addresses) : m_addresses(std::move(addresses))
    {}

    // Whether a look falls due now. `radioRead`: a radio answers on the serial port.
    bool due(Clock::time_point now, bool radioRead) const
    {
        return !m_addresses.empty() && !m_server && !radioRead && now >= m_nextLook;
    }
    // Looks at every address until one answers a frequency, which is then port 1. True when one
    // did; the next look falls due a second after `now` otherwise.
    bool look(Clock::time_point now);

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
    // The server is no longer port 1; it is looked for again a second after `now`.
    void leave(Clock::time_point now);

    // From any thread: a look or an answer being waited for ends at once.
    void interruptWaits() { m_connection.interruptWaits(); }
    void close() { m_connection.close(); }

private:
    const std::vector<ServerAddress> m_addresses;
    ServerConnection m_connection;
    std::unique_ptr<ServerSet> m_set;
    std::optional<ServerAddress> m_server;
    std::string m_model;
    Clock::time_point m_nextLook{};
};
