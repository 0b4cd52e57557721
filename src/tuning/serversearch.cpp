// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "serversearch.h"

#include "portsearch.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>

// One address's part of a look: its connection being made, then its questions being answered.
struct ServerSearch::Look
{
    enum class State { Connecting, Asking, Radio, StandIn, Failed };

    explicit Look(const ServerAddress& looked)
        : address(looked), set(makeServerSet(looked.protocol))
    {
        connection.begin(address.text());
    }
    bool waiting() const { return state == State::Connecting || state == State::Asking; }
    void fail(int error)
    {
        connection.close();
        failure = OpenFailure{serverName(address), error};
        failure->kind = PortKind::RigServer;
        state = State::Failed;
    }

    ServerAddress address;
    ServerConnection connection;
    std::unique_ptr<ServerSet> set;
    State state = State::Connecting;
    Clock::time_point askedAt{}; // the steady clock's, as the network is
    std::optional<OpenFailure> failure;
};

ServerSearch::ServerSearch(std::vector<ServerAddress> addresses) : m_addresses(std::move(addresses))
{}

ServerSearch::~ServerSearch() = default;

ServerSearch::Progress ServerSearch::step(Clock::time_point now, bool radioRead)
{
    if (m_server || m_addresses.empty())
        return Progress::Idle;
    if (m_looks.empty()) {
        // A radio answering on the serial port is looked past; a look already under way ends as
        // it would have, since servers come first and what it passes over is told.
        if (radioRead || now < m_nextLook)
            return Progress::Idle;
        m_nextLook = now + lookAgainAfter;
        m_passedOver.clear();
        m_failure.reset();
        for (const ServerAddress& address : m_addresses)
            m_looks.push_back(std::make_unique<Look>(address));
    }
    // The network's clock, not the poller's: a slice is real time however the poller is stepped.
    const Clock::time_point until = Clock::now() + lookSlice;
    for (;;) {
        const bool settled = carryOn();
        const Progress progress = decide(now);
        if (progress != Progress::Looking || settled || Clock::now() >= until)
            return progress;
        waitForNews(until);
    }
}

bool ServerSearch::carryOn()
{
    const Clock::time_point now = Clock::now();
    bool settled = true;
    for (const auto& look : m_looks) {
        if (look->state == Look::State::Connecting) {
            switch (look->connection.opening()) {
            case ServerConnection::Opening::Pending:
                break;
            case ServerConnection::Opening::Open:
                look->set->setAnswerBound(serverLookBound);
                look->set->beginLook(look->connection);
                look->askedAt = now;
                look->state = Look::State::Asking;
                break;
            case ServerConnection::Opening::Failed:
                look->fail(look->connection.failure()->error);
                break;
            }
        }
        if (look->state == Look::State::Asking) {
            switch (look->set->continueLook(look->connection)) {
            case ServerSet::Look::Asking:
                if (now - look->askedAt >= lookLimit)
                    look->fail(ETIMEDOUT);
                break;
            case ServerSet::Look::Radio:
                look->state = Look::State::Radio;
                break;
            case ServerSet::Look::StandIn:
                look->fail(passedOverAsNotARadio);
                look->state = Look::State::StandIn;
                break;
            case ServerSet::Look::NoFrequency:
                look->fail(ENODATA);
                break;
            }
        }
        settled = settled && !look->waiting();
    }
    return settled;
}

ServerSearch::Progress ServerSearch::decide(Clock::time_point now)
{
    const auto first = std::ranges::find_if(m_looks, [](const auto& look) {
        return look->state != Look::State::Failed && look->state != Look::State::StandIn;
    });
    if (first != m_looks.end() && (*first)->waiting())
        return Progress::Looking;
    for (const auto& look : m_looks) {
        if (look->state == Look::State::StandIn)
            m_passedOver.push_back(*look->failure);
    }
    if (first == m_looks.end()) {
        // The operator hears of a stand-in first: it is what holds the radio's place.
        m_failure = !m_passedOver.empty() ? m_passedOver.front() : m_looks.front()->failure;
        m_looks.clear();
        return Progress::Ended;
    }
    Look& found = **first;
    m_connection.takeOver(found.connection);
    m_set = std::move(found.set);
    m_set->setAnswerBound(serverAnswerBound);
    m_model = m_set->lookedModel();
    m_server = found.address;
    m_lastAnswered = now;
    m_looks.clear();
    return Progress::Found;
}

void ServerSearch::waitForNews(Clock::time_point until) const
{
    std::vector<pollfd> watched;
    for (const auto& look : m_looks) {
        if (look->connection.socket() >= 0 && look->waiting())
            watched.push_back({look->connection.socket(),
                               short(look->state == Look::State::Connecting ? POLLOUT : POLLIN),
                               0});
    }
    // A name still being looked up has no socket: its news is looked at again after the wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    ::poll(watched.data(), watched.size(), static_cast<int>(std::max<long>(0, left.count())));
}

OpenFailure ServerSearch::failure() const
{
    OpenFailure none;
    none.kind = PortKind::RigServer;
    return m_failure.value_or(none);
}

FoundRadio ServerSearch::radio() const
{
    FoundRadio radio;
    radio.set =
        m_server && m_server->protocol == ServerProtocol::Flrig ? CatSet::Flrig : CatSet::Rigctld;
    // The server holds the radio's line: the display sets no speed of its own.
    radio.line.bitsPerSecond = 0;
    radio.model = m_model;
    return radio;
}

bool ServerSearch::silentTooLong(Clock::time_point now, bool answered)
{
    if (answered)
        m_lastAnswered = now;
    return now - m_lastAnswered >= leaveAfter;
}

void ServerSearch::leave(Clock::time_point now)
{
    m_connection.close();
    m_server.reset();
    m_set.reset();
    m_model.clear();
    m_nextLook = now + lookAgainAfter;
}

void ServerSearch::close()
{
    m_looks.clear();
    m_connection.close();
}
