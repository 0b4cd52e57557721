// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "transceiver.h"

#include "asciireplies.h"
#include "civreplies.h"
#include "fivebytereplies.h"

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

std::chrono::milliseconds Transceiver::answerDelay()
{
    if (m_longestDelay <= m_answerDelay)
        return m_answerDelay;
    std::uniform_int_distribution<std::chrono::milliseconds::rep> draw(m_answerDelay.count(),
                                                                       m_longestDelay.count());
    return std::chrono::milliseconds(draw(m_delayDraw));
}

std::string Transceiver::apply(const ScriptCommand& command)
{
    const std::uint64_t hertzBefore = m_state.frequency(m_state.receiveVfo());
    const CivModeBytes modeBefore = m_state.civMode();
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
        applyMode(command);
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
        m_longestDelay = std::max(command.duration, command.longest);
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
    return reportChanges(hertzBefore, modeBefore);
}

void Transceiver::applyMode(const ScriptCommand& command)
{
    switch (m_preset.dialect) {
    case Dialect::Kenwood:
    case Dialect::FiveByte: // a code is taken by its meaning in Kenwood's set
        m_state.setMode(command.mode);
        break;
    case Dialect::Yaesu:
        // A code is the radio's own character; a name is the radio's nearest mode.
        m_state.setMode(command.modeNamed ? yaesuModeFor(command.mode).value_or(command.mode)
                                          : command.mode);
        break;
    case Dialect::Civ:
        // CI-V has no mode characters: a code is taken by its meaning in Kenwood's set, and one
        // without a meaning leaves the mode as it was.
        if (const std::optional<CivModeBytes> mode = civModeFor(command.mode))
            m_state.setCivMode(*mode);
        break;
    }
}

std::string Transceiver::reportChanges(std::uint64_t hertzBefore, CivModeBytes modeBefore) const
{
    if (m_preset.dialect != Dialect::Civ || !m_preset.transceive || m_silent)
        return {};
    std::string reports;
    const std::uint64_t hertz = m_state.frequency(m_state.receiveVfo());
    if (hertz != hertzBefore)
        reports += civFrequencyReport(m_preset, hertz);
    // The mode frame carries mode and filter; the data mode is read on its own.
    const CivModeBytes mode = m_state.civMode();
    if (mode.mode != modeBefore.mode || mode.filter != modeBefore.filter)
        reports += civModeReport(m_preset, mode);
    return reports;
}

LineInput Transceiver::hearLine(std::string_view bytes, const LineSettings& line,
                                std::chrono::steady_clock::time_point arrived)
{
    LineInput input;
    const bool civ = m_preset.dialect == Dialect::Civ;
    if (!hearsLine(m_preset.line, line)) {
        input.noise = true;
        m_asciiFramer.clear();
        m_civFramer.clear();
        m_fiveByteFramer.clear();
        return input;
    }
    if (civ && m_preset.echo && !m_silent)
        input.echo = std::string(bytes);
    std::vector<std::string> commands = civ ? m_civFramer.feed(bytes)
                                        : m_preset.dialect == Dialect::FiveByte
                                            ? m_fiveByteFramer.feed(bytes, arrived)
                                            : m_asciiFramer.feed(bytes);
    for (std::string& command : commands) {
        std::optional<std::string> reply = hear(command);
        input.exchanges.push_back(Exchange{std::move(command), std::move(reply)});
    }
    return input;
}

std::optional<std::string> Transceiver::hear(std::string_view command)
{
    if (m_silent)
        return std::nullopt;
    const bool civ = m_preset.dialect == Dialect::Civ;
    if (civ && !civForRadio(m_preset, command))
        return std::nullopt;
    // Read or set alike: the radio treats the command by the display command it stands for.
    std::optional<std::string> reply;
    switch (handling(displayCommandOf(command))) {
    case Handling::Ignore:
        return std::nullopt;
    case Handling::Refuse:
        reply = refuse(command);
        break;
    case Handling::Answer:
        reply = answer(command);
        break;
    }
    if (!reply || reply->empty())
        return std::nullopt;
    if (civ && m_preset.collisions && ++m_answers % collisionEvery == 0)
        reply = civCollided(m_preset, command, *reply, m_answers / collisionEvery % 2 == 0);
    if (m_garbleNext)
        reply = garble(*reply);
    if (m_cutNext)
        reply = cutShort(*reply, *m_cutNext);
    m_garbleNext = false;
    m_cutNext.reset();
    return reply;
}

std::optional<std::string> Transceiver::answer(std::string_view command)
{
    switch (m_preset.dialect) {
    case Dialect::Kenwood:
        return kenwoodReply(m_state, m_preset, command);
    case Dialect::Yaesu:
        return yaesuReply(m_state, m_preset, command);
    case Dialect::Civ:
        return civReply(m_state, m_preset, command);
    case Dialect::FiveByte:
        return fiveByteReply(m_state, command);
    }
    return std::nullopt;
}

std::string Transceiver::refuse(std::string_view command) const
{
    // A five-byte radio has no word for a command it does not take: it says nothing.
    if (m_preset.dialect == Dialect::FiveByte)
        return {};
    return m_preset.dialect == Dialect::Civ ? civRefusal(m_preset, command) : std::string(refusal);
}

std::string_view Transceiver::displayCommandOf(std::string_view command) const
{
    switch (m_preset.dialect) {
    case Dialect::Kenwood:
        break;
    case Dialect::Yaesu:
        // Yaesu's radios tell the receiving VFO by "VS;".
        if (command.substr(0, 2) == "VS")
            return "FR";
        break;
    case Dialect::Civ:
        return civDisplayCommand(command);
    case Dialect::FiveByte:
        // Its one read gives frequency and mode together; it stands for the frequency read.
        return "FA";
    }
    return command.substr(0, 2);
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
