// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// A rig server played by the test on an ephemeral loopback port, never a server's default one
// (other tests may start the display meanwhile): it takes each question whole (one line, or one
// HTTP request with its body) and answers what the test's function says, on a thread of its own.

#include "rigserver.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class StandInServer
{
public:
    enum class Framing { Lines, Http };
    // The answer to one question; empty closes the connection instead.
    using Answer = std::function<std::optional<std::string>(const std::string& question)>;

    StandInServer(Framing framing, Answer answer) : m_framing(framing), m_answer(std::move(answer))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        m_port = ntohs(address.sin_port);
        if (::pipe2(m_wake, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        m_thread = std::thread([this] { run(); });
    }
    ~StandInServer() { stop(); }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int port() const { return m_port; }
    ServerAddress address(ServerProtocol protocol) const
    {
        return ServerAddress{protocol, "127.0.0.1", m_port};
    }
    // The server goes away: its connections are closed and nothing listens any more.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        [[maybe_unused]] const auto written = ::write(m_wake[1], "x", 1);
        m_thread.join();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    std::vector<std::string> questions() const
    {
        const std::lock_guard lock(m_mutex);
        return m_questions;
    }
    int connections() const { return m_connections; }
    // Each answer is followed by closing the connection, as a server does that goes away in the
    // middle of an answer, or one that keeps no connection open.
    std::atomic<bool> closeAfterEachAnswer = false;

private:
    struct Client
    {
        int fd = -1;
        std::string received;
    };

    // The first whole question in `received`, taken out of it.
    std::optional<std::string> takeQuestion(std::string& received) const
    {
        if (m_framing == Framing::Lines) {
            const std::size_t end = received.find('\n');
            if (end == std::string::npos)
                return std::nullopt;
            std::string line = received.substr(0, end);
            received.erase(0, end + 1);
            return line;
        }
        const std::size_t headersEnd = received.find("\r\n\r\n");
        if (headersEnd == std::string::npos)
            return std::nullopt;
        std::size_t length = 0;
        const std::size_t field = received.find("Content-Length: ");
        if (field != std::string::npos && field < headersEnd)
            length = std::stoul(received.substr(field + 16));
        if (received.size() < headersEnd + 4 + length)
            return std::nullopt;
        std::string request = received.substr(0, headersEnd + 4 + length);
        received.erase(0, request.size());
        return request;
    }

    void run()
    {
        std::vector<Client> clients;
        for (;;) {
            std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const Client& client : clients)
                watched.push_back({client.fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[0].revents != 0)
                break;
            if (watched[1].revents != 0) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    clients.push_back({fd, {}});
                    ++m_connections;
                }
            }
            for (std::size_t i = 2; i < watched.size(); ++i) {
                if (watched[i].revents == 0)
                    continue;
                Client& client = clients[i - 2];
                char bytes[4096];
                const ssize_t got = ::read(client.fd, bytes, sizeof bytes);
                if (got <= 0) {
                    ::close(client.fd);
                    client.fd = -1;
                    continue;
                }
                client.received.append(bytes, static_cast<std::size_t>(got));
                while (const auto question = takeQuestion(client.received)) {
                    {
                        const std::lock_guard lock(m_mutex);
                        m_questions.push_back(*question);
                    }
                    const std::optional<std::string> reply = m_answer(*question);
                    if (!reply) {
                        ::close(client.fd);
                        client.fd = -1;
                        break;
                    }
                    [[maybe_unused]] const auto sent =
                        ::send(client.fd, reply->data(), reply->size(), MSG_NOSIGNAL);
                    if (closeAfterEachAnswer) {
                        ::close(client.fd);
                        client.fd = -1;
                        break;
                    }
                }
            }
            std::erase_if(clients, [](const Client& client) { return client.fd < 0; });
        }
        for (const Client& client : clients)
            ::close(client.fd);
        ::close(m_listener);
    }

    const Framing m_framing;
    const Answer m_answer;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_questions;
    std::atomic<int> m_connections = 0;
};

// A loopback port nothing listens on now: a connection there is refused.
inline int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// rigctld's extended answers for a radio at `hertz`, in `mode`, on `vfo`; "RPRT -5" (its radio
// did not answer) for each when `radioAnswers` is false.
inline std::optional<std::string> rigctldAnswer(const std::string& question, long long hertz,
                                                const std::string& mode = "USB",
                                                const std::string& vfo = "VFOA",
                                                bool radioAnswers = true)
{
    const auto answer = [&](const std::string& header, const std::string& lines) {
        return header + ":\n" + (radioAnswers ? lines + "RPRT 0\n" : "RPRT -5\n");
    };
    if (question == "+v")
        return answer("get_vfo", "VFO: " + vfo + "\n");
    if (question == "+f")
        return answer("get_freq", "Frequency: " + std::to_string(hertz) + "\n");
    if (question == "+m")
        return answer("get_mode", "Mode: " + mode + "\nPassband: 2400\n");
    if (question == "+\\dump_caps")
        return std::string("dump_caps:\nCaps dump for model: 2037\nModel name:\tTS-590SG\n"
                           "Mfg name:\tKenwood\nRPRT 0\n");
    return std::string("RPRT -1\n");
}

// An HTTP response carrying XML-RPC's answer `value` (its text as is: "<string>A</string>").
inline std::string xmlRpcResponse(const std::string& value)
{
    const std::string body = "<?xml version=\"1.0\"?>\r\n<methodResponse><params><param>\r\n"
                             "\t<value>" +
                             value + "</value>\r\n</param></params></methodResponse>\r\n";
    return "HTTP/1.1 200 OK\r\nServer: XMLRPC++ 0.8\r\nContent-Type: text/xml\r\n"
           "Content-length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}
