// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"
#include "waitinterrupt.h"

#include <chrono>
#include <string>

// A TCP connection to a rig server on this machine, as a byte stream like the serial line: the
// server's protocol is a command set that writes questions and reads what came back. Non-blocking
// throughout: a connection that is refused costs nothing, one that hangs is given up after a
// short bound, and a wait for an answer sleeps in poll() until something arrives, the wait's
// bound passes or another thread interrupts it.
//
// What has arrived and not been read is held up to `receiveLimit` characters; what a server sends
// beyond that stays in the socket until it is read, so no answer however long grows the display.
// A server that closes the connection, or resets it, makes the connection lost: what it sent
// before can still be read, then every wait ends at once until it is closed.
class ServerConnection final : public SerialLine
{
public:
    static constexpr std::size_t receiveLimit = 16 * 1024;
    // How long a connection may take to be accepted; loopback answers at once either way.
    static constexpr std::chrono::milliseconds connectLimit{200};

    ServerConnection();
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // `address`: "127.0.0.1:4532" or "[::1]:4532". A refused connection fails with
    // ECONNREFUSED, one not accepted within connectLimit with ETIMEDOUT.
    [[nodiscard]] std::optional<OpenFailure> open(const std::string& address) override;
    void close() override;
    void raiseRts() override {}
    void discardInput() override;
    void write(std::string_view text) override;
    int count() override;
    std::string read() override;
    // Poll k falls due k x 10 us after the last write, as on the serial line; the wait sleeps
    // until anything arrives, the server goes away or poll `last` is due.
    long awaitPoll(long next, long last, int minimumCount) override;
    void interruptWaits() override;
    void resumeWaits() override;

    bool isOpen() const override { return m_fd >= 0; }
    bool isLost() const override { return m_fd >= 0 && m_gone && m_received.empty(); }
    std::string device() const override { return m_address; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds pollInterval{10};

    // Reads what the socket holds into m_received, up to receiveLimit.
    void drain();
    long duePoll(Clock::time_point when) const { return (when - m_writtenAt) / pollInterval; }

    std::string m_address;
    int m_fd = -1;
    WaitInterrupt m_interrupt; // ends a wait on the socket from another thread
    bool m_gone = false;       // the server closed or reset the connection
    std::string m_received;
    Clock::time_point m_writtenAt{};
};
