// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rigserver.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<ServerProtocol, 2> protocols{ServerProtocol::Rigctld, ServerProtocol::Flrig};
constexpr std::string_view serverAt = " at ";

// The ports looked at where no port is named, in order.
struct DefaultPort
{
    ServerProtocol protocol;
    int port;
};
// defaultServers() and serversAt() both walk this table, so both look at the two rigctld ports
// before flrig's.
constexpr std::array<DefaultPort, 3> defaultPorts{{
    {ServerProtocol::Rigctld, rigctldPort},
    {ServerProtocol::Rigctld, rigctldNextPort},
    {ServerProtocol::Flrig, flrigPort},
}};

// A host holding any colon is an IPv6 literal, bracketed so the port's colon stays apart: "::1"
// becomes "[::1]", and text() then gives "[::1]:4532".
std::string bracketed(const std::string& host)
{
    return host.find(':') != std::string::npos ? '[' + host + ']' : host;
}

} // namespace

std::string ServerAddress::text() const
{
    return bracketed(host) + ':' + std::to_string(port);
}

std::string ServerAddress::shownHost() const
{
    // Both loopback addresses are this machine, which is what the operator needs to know.
    if (host == "127.0.0.1" || host == "::1")
        return "localhost";
    return bracketed(host);
}

std::vector<ServerAddress> defaultServers()
{
    std::vector<ServerAddress> servers;
    // Each port gives its IPv4 loopback, then its IPv6 one: six addresses, 4532 on both, 4533 on
    // both, then 12345 on both.
    for (const auto& [protocol, port] : defaultPorts) {
        servers.push_back({protocol, "127.0.0.1", port});
        servers.push_back({protocol, "::1", port});
    }
    return servers;
}

std::vector<ServerAddress> serversAt(std::string_view hostAndPort)
{
    std::string_view host = hostAndPort;
    std::string_view port;
    // "[fe80::1]:4532" gives host "fe80::1" and port "4532", and "[fe80::1]" gives no port.
    // "[fe80::1]x", "[fe80::1]:" and a missing "]" give nothing.
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            return {};
        const std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return {};
        port = rest.empty() ? rest : rest.substr(1);
        host = host.substr(1, close - 1);
        if (port.empty() && !rest.empty())
            return {};
    } else if (std::ranges::count(host, ':') == 1) {
        // Exactly one colon: a host and its port. More are an IPv6 address without one.
        port = host.substr(host.find(':') + 1);
        host = host.substr(0, host.find(':'));
        if (port.empty())
            return {};
    }
    // An empty host, or one holding a blank, slash, backslash, bracket or "@", names no host.
    if (host.empty() || host.find_first_of(" /\\[]@") != std::string_view::npos)
        return {};
    if (port.empty()) {
        std::vector<ServerAddress> servers;
        for (const auto& [protocol, number] : defaultPorts)
            servers.push_back({protocol, std::string(host), number});
        return servers;
    }
    int number = 0;
    for (const char c : port) {
        // The bound is checked before each digit is added, so a long digit string stops one digit
        // past 65535 and the int never overflows: "1000000" returns empty at its seventh digit.
        if (c < '0' || c > '9' || number > 0xFFFF)
            return {};
        number = number * 10 + (c - '0');
    }
    // "0" is no port. "70000" gets through the loop, since 7000 still passes the check, and is
    // refused here.
    if (number == 0 || number > 0xFFFF)
        return {};
    // A named port decides the protocol: "shack-pi:12345" is flrig, and "shack-pi:4533" is
    // rigctld.
    const ServerProtocol protocol =
        number == flrigPort ? ServerProtocol::Flrig : ServerProtocol::Rigctld;
    return {{protocol, std::string(host), number}};
}

std::string_view protocolName(ServerProtocol protocol)
{
    return protocol == ServerProtocol::Flrig ? "flrig" : "rigctld";
}

std::string serverName(const ServerAddress& address)
{
    // shownHost() rather than the host itself, so "::1" on 4532 is told as "rigctld at
    // localhost:4532".
    return std::string(protocolName(address.protocol)) + std::string(serverAt) +
           address.shownHost() + ':' + std::to_string(address.port);
}
