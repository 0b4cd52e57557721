// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "serverconnection.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A question is one short line; a socket that cannot take it in this time is given up.
constexpr auto writeLimit = 100ms;

// The socket address of "host:port" or "[v6 host]:port"; false when it is none.
bool parseAddress(const std::string& text, sockaddr_storage& address, socklen_t& length)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int port = 0;
    for (const char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9' || port > 0xFFFF)
            return false;
        port = port * 10 + (c - '0');
    }
    if (port == 0 || port > 0xFFFF)
        return false;
    address = {};
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET, host.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in);
        return true;
    }
    if (::inet_pton(AF_INET6, host.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

int pollMilliseconds(std::chrono::steady_clock::duration span)
{
    if (span <= std::chrono::steady_clock::duration::zero())
        return 0;
    // Rounded up, so a wait never wakes just before its moment and spins.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(span).count());
}

} // namespace

ServerConnection::ServerConnection() = default;

ServerConnection::~ServerConnection()
{
    close();
}

std::optional<OpenFailure> ServerConnection::open(const std::string& address)
{
    close();
    m_address = address;
    sockaddr_storage socketAddress{};
    socklen_t length = 0;
    if (!parseAddress(address, socketAddress, length))
        return OpenFailure{address, EINVAL};
    const int fd = ::socket(socketAddress.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return OpenFailure{address, errno};
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), length) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd watched{fd, POLLOUT, 0};
            const int ready = ::poll(&watched, 1, pollMilliseconds(connectLimit));
            socklen_t size = sizeof error;
            if (ready <= 0)
                error = ready == 0 ? ETIMEDOUT : errno;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        ::close(fd);
        return OpenFailure{address, error};
    }
    // Questions are one short line each: send them at once rather than wait to fill a packet.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A stop asked for meanwhile holds: each start of the polling makes a connection of its own.
    m_fd = fd;
    m_gone = false;
    m_received.clear();
    return std::nullopt;
}

void ServerConnection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_gone = false;
    m_received.clear();
}

void ServerConnection::interruptWaits()
{
    m_interrupt.interrupt();
}

void ServerConnection::resumeWaits()
{
    m_interrupt.resume();
}

void ServerConnection::drain()
{
    if (m_fd < 0 || m_gone)
        return;
    std::array<char, 4096> bytes{};
    while (m_received.size() < receiveLimit) {
        const std::size_t room = std::min(bytes.size(), receiveLimit - m_received.size());
        const ssize_t got = ::recv(m_fd, bytes.data(), room, MSG_DONTWAIT);
        if (got > 0) {
            m_received.append(bytes.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            m_gone = true;
        return;
    }
}

void ServerConnection::discardInput()
{
    drain();
    m_received.clear();
}

void ServerConnection::write(std::string_view text)
{
    m_writtenAt = Clock::now();
    const Clock::time_point giveUp = m_writtenAt + writeLimit;
    while (!text.empty() && m_fd >= 0 && !m_gone) {
        const ssize_t sent = ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            text.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A server that reads nothing fills the socket: wait a little for room, no longer.
            pollfd watched{m_fd, POLLOUT, 0};
            if (::poll(&watched, 1, pollMilliseconds(giveUp - Clock::now())) > 0)
                continue;
            return;
        }
        m_gone = true;
    }
}

int ServerConnection::count()
{
    drain();
    return static_cast<int>(m_received.size());
}

std::string ServerConnection::read()
{
    drain();
    std::string all;
    all.swap(m_received);
    return all;
}

long ServerConnection::awaitPoll(long next, long last, int minimumCount)
{
    if (m_fd < 0 || m_interrupt.interrupted())
        return last;
    drain();
    if (static_cast<int>(m_received.size()) >= std::max(1, minimumCount) || m_gone) {
        // Whatever came is handed over; a server gone ends the wait once it has been read.
        return m_received.empty() ? last : std::max(next, duePoll(Clock::now()));
    }
    const Clock::time_point deadline = m_writtenAt + last * pollInterval;
    std::array<pollfd, 2> watched{pollfd{m_fd, POLLIN, 0}, pollfd{m_interrupt.fd(), POLLIN, 0}};
    const int ready =
        ::poll(watched.data(), watched.size(), pollMilliseconds(deadline - Clock::now()));
    if (m_interrupt.interrupted() || watched[1].revents != 0)
        return last;
    if (ready > 0)
        drain();
    return std::max(next, duePoll(Clock::now()));
}
