// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "catframer.h"
#include "civframer.h"
#include "fivebyteframer.h"
#include "radiopreset.h"
#include "radiostate.h"
#include "scriptcommand.h"
#include "serialline.h"

#include <array>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// A radio takes a few milliseconds to start answering a command.
inline constexpr std::chrono::milliseconds defaultAnswerDelay{5};

// How the radio takes one of the commands the display sends.
enum class Handling {
    Answer, // as its CAT reference says
    Ignore, // hears it and sends nothing, as a radio that reads the mode otherwise may
    Refuse  // answers "?;" (NG on CI-V), as a radio without the command does
};

// One command heard on the line and the radio's answer to it, if any.
struct Exchange
{
    std::string command; // as framed: "FA;", or a CI-V frame from FE FE to FD
    std::optional<std::string> reply;
};

// What the radio makes of bytes arriving on the line.
struct LineInput
{
    bool noise = false; // the line is not set as the radio's: it heard nothing it could frame
    std::string echo;   // goes straight back ahead of any answer: the bytes themselves, on a
                        // CI-V radio with echo
    std::vector<Exchange> exchanges;
};

// The radio as the display meets it on the line: the radio it is, its state, plus the ways a
// script can make it misbehave (go silent, leave a command unanswered or refuse it, answer slowly,
// send junk or half a reply).
class Transceiver
{
public:
    // `longestDelay`: above `answerDelay`, each reply's delay is drawn from the range.
    explicit Transceiver(const RadioPreset& preset = defaultRadio,
                         std::chrono::milliseconds answerDelay = defaultAnswerDelay,
                         std::chrono::milliseconds longestDelay = {})
        : m_preset(preset), m_answerDelay(answerDelay),
          m_longestDelay(std::max(answerDelay, longestDelay))
    {}

    const RadioPreset& preset() const { return m_preset; }
    const RadioState& state() const { return m_state; }
    // The delay before the next reply starts: the same each time, or drawn uniformly from the
    // range a "delay 5-260" gave.
    std::chrono::milliseconds answerDelay();
    bool silent() const { return m_silent; }
    // How the radio takes the command with these two letters; Answer for any not in
    // displayCommands. A Yaesu radio's "VS" and a CI-V radio's reads go by the display command
    // they stand for.
    Handling handling(std::string_view letters) const;

    // Carries out a script command that changes the radio, and returns what the radio sends on
    // its own for it: a CI-V radio in transceive mode tells its new frequency or mode. Wait,
    // hangup and quit steer the driver and the line, not the radio, and change nothing here.
    std::string apply(const ScriptCommand& command);

    // Bytes as they arrive on a line set to `line`, in pieces of any size, at `arrived`: cut into
    // commands of the radio's set, each heard as hear() hears it. At settings other than the
    // radio's the bytes are noise, and spoil a command begun.
    LineInput hearLine(std::string_view bytes, const LineSettings& line,
                       std::chrono::steady_clock::time_point arrived = {});

    // One command heard on the line: the bytes the radio sends back, or nothing. A silent radio
    // hears nothing at all, so setting commands are lost too; an ignored command is heard and
    // left unanswered, a refused one answered "?;" (NG) and not carried out. A garbage or partial
    // fault waiting for a reply stays waiting through silence and ignored commands. A CI-V radio
    // passes over frames to other radios.
    std::optional<std::string> hear(std::string_view command);

    // A CI-V radio with collisions loses every answer of this many to another station.
    static constexpr int collisionEvery = 20;

private:
    std::optional<std::string> answer(std::string_view command);
    std::string refuse(std::string_view command) const;
    std::string_view displayCommandOf(std::string_view command) const;
    std::string reportChanges(std::uint64_t hertzBefore, CivModeBytes modeBefore) const;
    void applyMode(const ScriptCommand& command);

    RadioPreset m_preset = defaultRadio;
    RadioState m_state;
    std::chrono::milliseconds m_answerDelay = defaultAnswerDelay;
    std::chrono::milliseconds m_longestDelay = defaultAnswerDelay;
    std::minstd_rand m_delayDraw; // its own fixed seed: the same run draws the same delays
    bool m_silent = false;
    std::array<Handling, displayCommands.size()> m_handling{}; // by displayCommands index
    bool m_garbleNext = false;
    std::optional<int> m_cutNext; // characters the next reply keeps
    int m_answers = 0;            // answers given, for the collisions
    CatFramer m_asciiFramer;
    CivFramer m_civFramer;
    FiveByteFramer m_fiveByteFramer{m_preset.dropsIncomplete};
};

// Junk of the reply's length with no digit, no ";" and no CI-V frame byte in it, so nothing can
// read a value or the reply's end from it.
std::string garble(std::string_view reply);
// The first `count` characters of the reply, always at least one short of the whole;
// ScriptCommand::allButLast keeps all but the last.
std::string cutShort(std::string_view reply, int count);
