// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "transceiver.h"

#include <algorithm>

using Kind = ScriptCommand::Kind;

namespace {

Handling handlingOf(Kind kind)
{
    return kind == Kind::Ignore   ? Handling::Ignore
           : kind == Kind::Refuse ? Handling::Refuse
                                  : Handling::Answer;
}

} // namespace

Handling Transceiver::handling(std::string_view letters) const
{
    for (std::size_t i = 0; i < displayCommands.size(); ++i) {
        if (displayCommands[i] == letters)
            return m_handling[i];
    }
    return Handling::Answer;
}

void Transceiver::apply(const ScriptCommand& command)
{
    switch (command.kind) {
    case Kind::Freq:
        m_state.setFrequency(m_state.receiveVfo(), command.hertz);
        break;
    case Kind::FreqA:
        m_state.setFrequency(Vfo::A, command.hertz);
        break;
    case Kind::FreqB:
        m_state.setFrequency(Vfo::B, command.hertz);
        break;
    case Kind::Vfo:
        m_state.setReceiveVfo(command.vfo);
        break;
    case Kind::Mode:
        m_state.setMode(command.mode);
        break;
    case Kind::Silent:
        m_silent = command.on;
        break;
    case Kind::Ignore:
    case Kind::Refuse:
    case Kind::Answer:
        for (std::size_t i = 0; i < displayCommands.size(); ++i) {
            if (command.commands & (1U << i))
                m_handling[i] = handlingOf(command.kind);
        }
        break;
    case Kind::Delay:
        m_answerDelay = command.duration;
        break;
    case Kind::Garbage:
        m_garbleNext = true;
        break;
    case Kind::Partial:
        m_cutNext = command.number;
        break;
    case Kind::Wait:
    case Kind::Hangup:
    case Kind::Quit:
        break;
    }
}

std::optional<std::string> Transceiver::hear(std::string_view command)
{
    if (m_silent)
        return std::nullopt;
    // Read or set alike: the radio treats the command by its two letters.
    std::optional<std::string> reply;
    switch (handling(command.substr(0, 2))) {
    case Handling::Ignore:
        return std::nullopt;
    case Handling::Refuse:
        reply = std::string(refusal);
        break;
    case Handling::Answer:
        reply = m_state.respond(command);
        break;
    }
    if (!reply)
        return reply;
    if (m_garbleNext)
        reply = garble(*reply);
    if (m_cutNext)
        reply = cutShort(*reply, *m_cutNext);
    m_garbleNext = false;
    m_cutNext.reset();
    return reply;
}

std::string garble(std::string_view reply)
{
    static constexpr std::string_view junk = "#?*!%&@$~^";
    std::string text(reply.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = junk[i % junk.size()];
    return text;
}

std::string cutShort(std::string_view reply, int count)
{
    const std::size_t whole = reply.empty() ? 0 : reply.size() - 1;
    const std::size_t kept =
        count == ScriptCommand::allButLast ? whole : std::min<std::size_t>(count, whole);
    return std::string(reply.substr(0, kept));
}
