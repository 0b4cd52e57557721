// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <optional>
#include <string_view>

// What the radio's answers mean to the display, whichever command set it speaks. The texts are
// constants of the sets' tables, so answers can be handed to another thread as they are.

struct ReceiveVfo
{
    std::string_view vfoText;          // "VFO A", "VFO B", or what the set's radios call it
    std::string_view frequencyCommand; // the frequency read that goes with it: "FA;" or "FB;"

    bool operator==(const ReceiveVfo&) const = default;
};

struct ModeReading
{
    std::string_view modeText;
    std::string_view modeClass; // "CW", "not cw", or empty for a mode no table knows

    bool operator==(const ModeReading&) const = default;
};

// What the radio answered in one tick, up to the first exchange that timed out: a frequency only
// after a VFO, a mode only after a frequency. The exchanges may run on another thread than the
// one that writes the display; the answers carry no reference to the line.
struct TickAnswers
{
    std::optional<ReceiveVfo> vfo;
    std::optional<double> frequency; // MHz
    std::optional<ModeReading> mode;
    // The exchange that ended the tick unanswered got "?;" (or the set's word for it): the radio
    // does not know its command.
    bool refused = false;
    // What the radio gives that the display cannot show, named for the operator ("the data
    // mode", "the mode"): a read it never answers and that was given up, or a value no table
    // knows. Empty when everything answered was shown.
    std::string_view unreadable;

    bool operator==(const TickAnswers&) const = default;
};
