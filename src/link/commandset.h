// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"
#include "tickanswers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Sees the answers of a tick as far as they go, after each exchange that answered, so that a
// readout need not wait for the exchanges after it.
using TickListener = std::function<void(const TickAnswers&)>;

// One command set the radio may speak: its tick, the exchanges that read the VFO, the frequency
// and the mode, each a command and a wait for that command's answer alone, ending at the first
// time-out. The poller drives whichever set the radio answered; what is shown, heard and which
// device is port 1 do not depend on it.
class CommandSet
{
public:
    virtual ~CommandSet() = default;

    // One tick on the open line. `answered`, if given, sees the answers after the VFO and after
    // the frequency exchange.
    virtual TickAnswers tick(SerialLine& line, const TickListener& answered = {}) = 0;
    // The command of the exchange that ended `answers` unanswered, as the operator is told of it:
    // "FR;", "MD0;", or "the mode read" where the command is no text.
    virtual std::string_view unansweredCommand(const TickAnswers& answers) const = 0;
};

// The rest of a tick once the VFO is known, as every set runs it: the VFO handed over where the
// radio answered it, the frequency read, then handed over, then the mode read, ending at the first
// exchange unanswered. A VFO the radio did not answer (the only one a radio without a VFO read
// has) is no answer of the radio's: it goes over, and counts as heard, only with the frequency.
// `readFrequency` and `readMode` take the tick's refusal flag.
template <typename ReadFrequency, typename ReadMode>
TickAnswers finishTick(TickAnswers answers, bool vfoRead, const TickListener& answered,
                       ReadFrequency readFrequency, ReadMode readMode)
{
    if (answered && vfoRead)
        answered(answers);
    answers.frequency = readFrequency(&answers.refused);
    if (!answers.frequency) {
        if (!vfoRead)
            answers.vfo.reset();
        return answers;
    }
    if (answered)
        answered(answers);
    answers.mode = readMode(&answers.refused);
    return answers;
}

// The command sets radios are found speaking.
enum class CatSet {
    Kenwood, // ASCII, FA and FB with eleven digits: Kenwood, Elecraft and the radios that copy them
    Yaesu,   // ASCII, FA and FB with eight or nine digits, "MD0;", "VS;"
    Civ,     // Icom's binary CI-V
    Rigctld, // read through rigctld, which speaks the radio's own set
    Flrig,   // read through flrig, likewise
};

// What a device was found to be: the set it speaks, at which line settings, and what it is.
struct FoundRadio
{
    CatSet set = CatSet::Kenwood;
    LineSettings line;
    std::string model;           // "FT-991A", "IC-7300"; empty where the answers name none
    std::uint8_t civAddress = 0; // the CI-V radio's own address

    bool operator==(const FoundRadio&) const = default;
};

// The set's name for the operator where the model is unknown: "Kenwood CAT radio".
std::string_view catSetName(CatSet set);

// What the operator is told the radio is: the model, or the set's name.
std::string radioName(const FoundRadio& radio);

// The tick of the radio found, for the rest of the run on its device.
std::unique_ptr<CommandSet> makeCommandSet(const FoundRadio& radio);
