// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "serversearch.h"

bool ServerSearch::look(Clock::time_point now)
{
    m_nextLook = now + lookAgainAfter;
    for (const ServerAddress& address : m_addresses) {
        if (m_connection.open(address.text()))
            continue; // refused: nothing listens there
        std::unique_ptr<ServerSet> set = makeServerSet(address.protocol);
        set->setAnswerBound(serverLookBound);
        const TickAnswers answers = set->tick(m_connection);
        if (!answers.frequency || gone()) {
            m_connection.close();
            continue;
        }
        m_model = set->model(m_connection);
        set->setAnswerBound(serverAnswerBound);
        if (gone()) {
            m_connection.close();
            continue;
        }
        m_set = std::move(set);
        m_server = address;
        return true;
    }
    return false;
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

void ServerSearch::leave(Clock::time_point now)
{
    m_connection.close();
    m_server.reset();
    m_set.reset();
    m_model.clear();
    m_nextLook = now + lookAgainAfter;
}
