// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"
#include "waitinterrupt.h"

#include <chrono>
#include <memory>
#include <string>

#include <sys/socket.h>

// A TCP connection to a rig server, on this machine or across the network, as a byte stream like
// the serial line: the server's protocol is a command set that writes questions and reads what
// came back. Non-blocking throughout: a connection that is refused costs nothing, one that hangs
// is given up after a short bound, and a wait for an answer sleeps in poll() until something
// arrives, the wait's bound passes or another thread interrupts it. A host's name is looked up on
// a thread of its own (the system's resolver cannot be bounded), one look-up per name at a time;
// a connection made again reuses the address its name last gave.
//
// What has arrived and not been read is held up to `receiveLimit` characters; what a server sends
// beyond that stays in the socket until it is read, so no answer however long grows the display.
// A server that closes the connection, or resets it, makes the connection lost: what it sent
// before can still be read, then every wait ends at once until it is closed.
class ServerConnection final : public SerialLine
{
public:
    static constexpr std::size_t receiveLimit = 16 * 1024;
    // How long a connection may take to be accepted where something waits for it (made again in
    // the middle of a tick); loopback answers at once either way, a network within a few packets.
    static constexpr std::chrono::milliseconds connectLimit{200};
    // A connection begun without waiting may take longer: nothing waits for it meanwhile.
    static constexpr std::chrono::milliseconds beginLimit{1000};
    // How long a host's name may take to be looked up before a connection to it is given up.
    static constexpr std::chrono::milliseconds lookUpLimit{3000};

    // Where a connection begun without waiting is.
    enum class Opening { Pending, Open, Failed };

    ServerConnection();
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // `address`: "127.0.0.1:4532", "[::1]:4532" or "shack-pi:4532". A refused connection fails
    // with ECONNREFUSED, one not accepted within connectLimit with ETIMEDOUT, a name that gives no
    // address with EHOSTUNREACH.
    [[nodiscard]] std::optional<OpenFailure> open(const std::string& address) override;
    // Begins a connection to `address` and returns at once; opening() tells how it went.
    void begin(const std::string& address);
    // Without waiting: whether the connection begun is made yet. Failed gives the failure.
    Opening opening();
    const std::optional<OpenFailure>& failure() const { return m_failure; }
    // Takes over `other`'s connection, as it is, with what it has received.
    void takeOver(ServerConnection& other);
    // The socket, for a wait on several connections at once; -1 while there is none.
    int socket() const { return m_fd; }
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

    bool isOpen() const override { return m_fd >= 0 && !m_connecting; }
    bool isLost() const override { return isOpen() && m_gone && m_received.empty(); }
    std::string device() const override { return m_address; }

private:
    struct LookUp;

    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds pollInterval{10};

    // Starts a connection to m_target; the failure at once, if any.
    std::optional<int> startConnect();
    void settle(); // the connection is made: its options set

    // Reads what the socket holds into m_received, up to receiveLimit.
    void drain();
    long duePoll(Clock::time_point when) const { return (when - m_writtenAt) / pollInterval; }

    std::string m_address;
    int m_fd = -1;
    // Where the address last led; kept, so that a name is not looked up again for each connection.
    sockaddr_storage m_target{};
    socklen_t m_targetLength = 0;
    std::string m_targetFor;
    // A connection begun: its name being looked up, or its connect() in flight, since `m_began`.
    std::shared_ptr<LookUp> m_lookUp;
    bool m_connecting = false;
    Clock::time_point m_began{};
    std::optional<OpenFailure> m_failure;
    WaitInterrupt m_interrupt; // ends a wait on the socket from another thread
    bool m_gone = false;       // the server closed or reset the connection
    std::string m_received;
    Clock::time_point m_writtenAt{};
};
