// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rigserver.h"

#include <array>

namespace {

constexpr std::array<ServerProtocol, 2> protocols{ServerProtocol::Rigctld, ServerProtocol::Flrig};
constexpr std::string_view serverAt = " at ";

} // namespace

std::string ServerAddress::text() const
{
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? '[' + host + ']' : host) + ':' + std::to_string(port);
}

std::vector<ServerAddress> defaultServers()
{
    return {
        {ServerProtocol::Rigctld, "127.0.0.1", rigctldPort},
        {ServerProtocol::Rigctld, "::1", rigctldPort},
        {ServerProtocol::Flrig, "127.0.0.1", flrigPort},
        {ServerProtocol::Flrig, "::1", flrigPort},
    };
}

std::string_view protocolName(ServerProtocol protocol)
{
    return protocol == ServerProtocol::Flrig ? "flrig" : "rigctld";
}

std::string serverName(const ServerAddress& address)
{
    // Both loopback addresses are this machine, which is what the operator needs to know.
    return std::string(protocolName(address.protocol)) + std::string(serverAt) +
           "localhost:" + std::to_string(address.port);
}

bool namesServer(std::string_view port)
{
    for (const ServerProtocol protocol : protocols) {
        const std::string_view name = protocolName(protocol);
        if (port.starts_with(name) && port.substr(name.size()).starts_with(serverAt))
            return true;
    }
    return false;
}
