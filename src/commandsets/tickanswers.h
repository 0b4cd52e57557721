// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the radio's answers mean to the display, whichever command set it speaks. The answers are
// handed from the poller's thread to the window's, so they own their texts: every one is short
// enough to live inside its string, and none costs an allocation.

struct ReceiveVfo
{
    ReceiveVfo() = default;
    ReceiveVfo(std::string_view vfo, std::string_view command)
        : vfoText(vfo), frequencyCommand(command)
    {}

    std::string vfoText;          // "VFO A", "VFO B", or what the set's radios call it
    std::string frequencyCommand; // the frequency read that goes with it: "FA;" or "FB;"

    bool operator==(const ReceiveVfo&) const = default;
};

struct ModeReading
{
    ModeReading() = default;
    ModeReading(std::string_view text, std::string_view textClass)
        : modeText(text), modeClass(textClass)
    {}

    std::string modeText;
    std::string modeClass; // "CW", "not cw", or empty for a mode no table knows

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
    std::string unreadable{};

    bool operator==(const TickAnswers&) const = default;
};
