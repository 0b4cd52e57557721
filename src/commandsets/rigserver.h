// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rig servers the display reads the radio through when another program on this machine
// shares it: each one's protocol, and where the display looks for it.
enum class ServerProtocol {
    Rigctld, // rigctld's text protocol, asked in its extended responses
    Flrig,   // flrig's XML-RPC over HTTP
};

// Where such a server may listen: a loopback address and a TCP port.
struct ServerAddress
{
    ServerProtocol protocol = ServerProtocol::Rigctld;
    std::string host; // "127.0.0.1" or "::1"
    int port = 0;

    // What ServerConnection::open() takes: "127.0.0.1:4532", "[::1]:4532".
    std::string text() const;
    bool operator==(const ServerAddress&) const = default;
};

// The servers' own default ports.
inline constexpr int rigctldPort = 4532;
inline constexpr int flrigPort = 12345;

// Where the display looks, in order: rigctld, then flrig, each on IPv4's loopback and IPv6's.
std::vector<ServerAddress> defaultServers();

// "rigctld", "flrig".
std::string_view protocolName(ServerProtocol protocol);

// What the operator is told port 1 is: "rigctld at localhost:4532".
std::string serverName(const ServerAddress& address);

// Whether port 1's name is a server's rather than a serial device's.
bool namesServer(std::string_view port);
