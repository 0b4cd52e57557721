// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// Icom CI-V frames as the CI-V tests script them on a ScriptedLine: the radio's answers, the
// display's commands as a single-wire jack echoes them, and how far a tick got, in words.

#include "commandset.h"
#include "scriptedline.h"
#include "tickanswers.h"
#include "tickwords.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace std::string_literals;

// What the radio sends during the wait after one command: the bytes, and the poll they arrive on.
using Piece = std::pair<long, std::string>;

inline constexpr std::uint8_t ic7300 = 0x94;
inline constexpr std::uint8_t ic7610 = 0x98;

inline std::string frame(const std::string& body)
{
    return "\xFE\xFE"s + body + "\xFD"s;
}

// The radio's answer to the display: `body` is the command byte and what follows it.
inline std::string answer(const std::string& body, std::uint8_t from = ic7300)
{
    return frame("\xE0"s + static_cast<char>(from) + body);
}

// A frame the display sends to `radio`, as the line logs it and as a single-wire jack echoes it.
inline std::string sent(const std::string& body, std::uint8_t radio = ic7300)
{
    return frame(static_cast<char>(radio) + "\xE0"s + body);
}

inline const std::string frequencyRead = sent("\x03");
inline const std::string modeRead = sent("\x04");
inline const std::string dataModeRead = sent("\x1A\x06");
inline const std::string ng = "\xFA";

inline std::string at14074From(std::uint8_t radio)
{
    return answer("\x03\x00\x40\x07\x14\x00"s, radio);
}
inline const std::string at14074 = at14074From(ic7300);
// What the radio sends on its own when the operator tunes to 7.074 MHz.
inline const std::string transceive7074 = frame("\x00\x94\x00\x00\x40\x07\x07\x00"s);

inline FoundRadio civRadio(std::uint8_t address, std::string model = {})
{
    return FoundRadio{CatSet::Civ, {19200, 1, false}, std::move(model), address};
}

inline const QString timedOut = QStringLiteral("<time-out>");
inline const QString refusal = QStringLiteral("<refused>");

// How far a tick got, for the tables: "VFO 14.074000 USB-D/not cw", and, for a tick that `ended`,
// where it ended: a time-out or a refusal.
inline QString describe(const TickAnswers& answers, bool ended = true)
{
    QStringList parts = tickWords(answers);
    if (!answers.mode && ended)
        parts << (answers.refused ? refusal : timedOut);
    return parts.join(' ');
}

// Scripts one answer for each command to come, in order; an empty one leaves that command
// unanswered.
inline void script(ScriptedLine& line, const std::vector<std::string>& answers)
{
    for (const std::string& bytes : answers)
        bytes.empty() ? line.stayQuiet() : line.answer(bytes);
}
