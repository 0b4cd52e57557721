// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rig servers the display reads the radio through when another program shares it, on this
// machine or on another: each one's protocol, and where the display looks for it.
enum class ServerProtocol {
    Rigctld, // rigctld's text protocol, asked in its extended responses
    Flrig,   // flrig's XML-RPC over HTTP
};

// Where such a server may listen: a host and a TCP port.
struct ServerAddress
{
    ServerProtocol protocol = ServerProtocol::Rigctld;
    std::string host; // "127.0.0.1", "::1", "192.168.1.20", "shack-pi"
    int port = 0;

    // What ServerConnection::open() takes: "127.0.0.1:4532", "[::1]:4532", "shack-pi:4532".
    std::string text() const;
    // The host as the operator is told of it: "localhost" for this machine's loopback.
    std::string shownHost() const;
    bool operator==(const ServerAddress&) const = default;
};

// The servers' own default ports, and the one where programs that serve rigctld's protocol
// beside a rigctld of their own (an Icom control program) listen by default.
inline constexpr int rigctldPort = 4532;
inline constexpr int rigctldNextPort = 4533;
inline constexpr int flrigPort = 12345;

// Where the display looks, in order: rigctld, rigctld's protocol on the next port, then flrig,
// each on IPv4's loopback and IPv6's.
std::vector<ServerAddress> defaultServers();

// The servers at the operator's "HOST[:PORT]" ("shack-pi", "192.168.1.20:4532", "[fe80::1]:4532",
// "fe80::1"), in the order they are looked at; empty when it names no host or no port. Without a
// port: rigctld's two ports, then flrig's. With one: flrig's protocol on flrig's port, rigctld's on
// any other. The protocol is never found by trying both on one port: flrig's HTTP request would
// reach a rigctld as lines of one-letter commands, some of which set things on the radio.
std::vector<ServerAddress> serversAt(std::string_view hostAndPort);

// "rigctld", "flrig".
std::string_view protocolName(ServerProtocol protocol);

// What the operator is told port 1 is: "rigctld at localhost:4532", "flrig at shack-pi:12345".
std::string serverName(const ServerAddress& address);

