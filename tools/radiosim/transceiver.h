// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radiostate.h"
#include "scriptcommand.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A radio takes a few milliseconds to start answering a command.
inline constexpr std::chrono::milliseconds defaultAnswerDelay{5};

// How the radio takes one of the commands the display sends.
enum class Handling {
    Answer, // as its CAT reference says
    Ignore, // hears it and sends nothing, as a radio that reads the mode otherwise may
    Refuse  // answers "?;", as a radio without the command does
};

// The radio as the display meets it on the line: its state, plus the ways a script can make it
// misbehave (go silent, leave a command unanswered or refuse it, answer slowly, send junk or half
// a reply).
class Transceiver
{
public:
    explicit Transceiver(std::chrono::milliseconds answerDelay = defaultAnswerDelay)
        : m_answerDelay(answerDelay)
    {}

    const RadioState& state() const { return m_state; }
    std::chrono::milliseconds answerDelay() const { return m_answerDelay; }
    bool silent() const { return m_silent; }
    // How the radio takes the command with these two letters; Answer for any not in
    // displayCommands.
    Handling handling(std::string_view letters) const;

    // Carries out a script command that changes the radio. Wait, hangup and quit steer the
    // driver and the line, not the radio, and change nothing here.
    void apply(const ScriptCommand& command);

    // One command heard on the line: the characters the radio sends back, or nothing. A silent
    // radio hears nothing at all, so setting commands are lost too; an ignored command is
    // heard and left unanswered, a refused one answered "?;" and not carried out. A garbage or
    // partial fault waiting for a reply stays waiting through silence and ignored commands.
    std::optional<std::string> hear(std::string_view command);

private:
    RadioState m_state;
    std::chrono::milliseconds m_answerDelay;
    bool m_silent = false;
    std::array<Handling, displayCommands.size()> m_handling{}; // by displayCommands index
    bool m_garbleNext = false;
    std::optional<int> m_cutNext; // characters the next reply keeps
};

// Junk of the reply's length with no digit and no ";" in it, so nothing can read a value or
// the reply's end from it.
std::string garble(std::string_view reply);
// The first `count` characters of the reply, always at least one short of the whole;
// ScriptCommand::allButLast keeps all but the last.
std::string cutShort(std::string_view reply, int count);
