// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "serverconnection.h"

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A question is one short line; a socket that cannot take it in this time is given up.
constexpr auto writeLimit = 100ms;

// "host:port", "[v6 host]:port": the host and the port; false when it is neither.
bool splitAddress(const std::string& text, std::string& host, std::uint16_t& port)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int number = 0;
    for (const char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9' || number > 0xFFFF)
            return false;
        number = number * 10 + (c - '0');
    }
    if (number == 0 || number > 0xFFFF || host.empty())
        return false;
    port = static_cast<std::uint16_t>(number);
    return true;
}

void setPort(sockaddr_storage& address, std::uint16_t port)
{
    if (address.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(port);
    else
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(port);
}

// The socket address of a host written as digits; false for a name.
bool numericAddress(const std::string& host, sockaddr_storage& address, socklen_t& length)
{
    address = {};
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET, host.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
        return true;
    }
    if (::inet_pton(AF_INET6, host.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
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

// One look-up of a host's name, on a thread of its own; whoever asks keeps it for as long as it
// needs it, the thread until it has finished.
struct ServerConnection::LookUp
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    sockaddr_storage address{};
    socklen_t length = 0;
    int error = 0;

    // The look-up of `host` under way, or a new one: a name that hangs the resolver costs one
    // thread however often it is asked for.
    static std::shared_ptr<LookUp> of(const std::string& host)
    {
        static std::mutex running;
        static std::map<std::string, std::weak_ptr<LookUp>, std::less<>> underWay;
        const std::lock_guard lock(running);
        std::erase_if(underWay, [](const auto& entry) { return entry.second.expired(); });
        if (const auto found = underWay.find(host); found != underWay.end()) {
            // Its last keeper may have let it go since the sweep above.
            if (auto lookUp = found->second.lock()) {
                const std::lock_guard state(lookUp->mutex);
                if (!lookUp->done)
                    return lookUp;
            }
        }
        auto lookUp = std::make_shared<LookUp>();
        underWay[host] = lookUp;
        std::thread([lookUp, host] { lookUp->run(host); }).detach();
        return lookUp;
    }

    void run(const std::string& host)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_ADDRCONFIG;
        addrinfo* found = nullptr;
        const int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
        const std::lock_guard lock(mutex);
        // The resolver's own order: the address the system prefers for this host first.
        if (result == 0 && found && found->ai_addrlen <= sizeof address) {
            std::memcpy(&address, found->ai_addr, found->ai_addrlen);
            length = found->ai_addrlen;
        } else {
            error = EHOSTUNREACH;
        }
        if (found)
            ::freeaddrinfo(found);
        done = true;
        finished.notify_all();
    }
};

ServerConnection::ServerConnection() = default;

ServerConnection::~ServerConnection()
{
    close();
}

std::optional<OpenFailure> ServerConnection::open(const std::string& address)
{
    close();
    m_address = address;
    std::string host;
    std::uint16_t port = 0;
    if (!splitAddress(address, host, port))
        return OpenFailure{address, EINVAL};
    if (numericAddress(host, m_target, m_targetLength)) {
        setPort(m_target, port);
        m_targetFor = address;
    } else if (m_targetFor != address) {
        // A name never looked up on this connection: waited for, within its bound.
        const auto lookUp = LookUp::of(host);
        std::unique_lock lock(lookUp->mutex);
        if (!lookUp->finished.wait_for(lock, lookUpLimit, [&lookUp] { return lookUp->done; }))
            return OpenFailure{address, ETIMEDOUT};
        if (lookUp->error != 0)
            return OpenFailure{address, lookUp->error};
        m_target = lookUp->address;
        m_targetLength = lookUp->length;
        setPort(m_target, port);
        m_targetFor = address;
    }
    if (const auto error = startConnect())
        return OpenFailure{address, *error};
    int error = 0;
    if (m_connecting) {
        pollfd watched{m_fd, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, pollMilliseconds(connectLimit));
        socklen_t size = sizeof error;
        if (ready <= 0)
            error = ready == 0 ? ETIMEDOUT : errno;
        else if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
    }
    if (error != 0) {
        close();
        return OpenFailure{address, error};
    }
    settle();
    return std::nullopt;
}

std::optional<int> ServerConnection::startConnect()
{
    const int fd = ::socket(m_target.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&m_target), m_targetLength) != 0) {
        const int error = errno;
        if (error != EINPROGRESS) {
            ::close(fd);
            return error;
        }
        m_connecting = true;
    }
    m_fd = fd;
    m_began = Clock::now();
    return std::nullopt;
}

void ServerConnection::settle()
{
    // Questions are one short line each: send them at once rather than wait to fill a packet.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A stop asked for meanwhile holds: each start of the polling makes a connection of its own.
    m_connecting = false;
    m_gone = false;
    m_received.clear();
}

void ServerConnection::begin(const std::string& address)
{
    close();
    m_address = address;
    std::string host;
    std::uint16_t port = 0;
    m_began = Clock::now();
    if (!splitAddress(address, host, port)) {
        m_failure = OpenFailure{address, EINVAL};
        return;
    }
    if (numericAddress(host, m_target, m_targetLength)) {
        setPort(m_target, port);
        m_targetFor = address;
        if (const auto error = startConnect())
            m_failure = OpenFailure{address, *error};
        return;
    }
    // Looked up again at each begin, so that a server whose address changed is found there.
    m_lookUp = LookUp::of(host);
}

ServerConnection::Opening ServerConnection::opening()
{
    if (m_failure)
        return Opening::Failed;
    const Clock::time_point now = Clock::now();
    if (m_lookUp) {
        std::optional<int> error;
        {
            const std::lock_guard lock(m_lookUp->mutex);
            if (!m_lookUp->done) {
                if (now - m_began < lookUpLimit)
                    return Opening::Pending;
                error = ETIMEDOUT;
            } else if (m_lookUp->error != 0) {
                error = m_lookUp->error;
            } else {
                m_target = m_lookUp->address;
                m_targetLength = m_lookUp->length;
            }
        }
        m_lookUp.reset();
        if (!error) {
            std::string host;
            std::uint16_t port = 0;
            splitAddress(m_address, host, port);
            setPort(m_target, port);
            m_targetFor = m_address;
            error = startConnect();
        }
        if (error) {
            m_failure = OpenFailure{m_address, *error};
            return Opening::Failed;
        }
    }
    if (m_fd < 0)
        return Opening::Failed;
    if (!m_connecting)
        return Opening::Open;
    pollfd watched{m_fd, POLLOUT, 0};
    int error = 0;
    if (::poll(&watched, 1, 0) > 0) {
        socklen_t size = sizeof error;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error == 0) {
            settle();
            return Opening::Open;
        }
    } else if (now - m_began < beginLimit) {
        return Opening::Pending;
    }
    const std::string address = m_address;
    close();
    m_failure = OpenFailure{address, error != 0 ? error : ETIMEDOUT};
    return Opening::Failed;
}

void ServerConnection::takeOver(ServerConnection& other)
{
    close();
    m_address = std::move(other.m_address);
    m_fd = std::exchange(other.m_fd, -1);
    m_target = other.m_target;
    m_targetLength = other.m_targetLength;
    m_targetFor = std::move(other.m_targetFor);
    m_connecting = std::exchange(other.m_connecting, false);
    m_gone = std::exchange(other.m_gone, false);
    m_received = std::move(other.m_received);
    m_writtenAt = other.m_writtenAt;
    other.close();
}

void ServerConnection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_gone = false;
    m_connecting = false;
    m_lookUp.reset();
    m_failure.reset();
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
