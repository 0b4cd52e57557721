// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "bandplannotes.h"
#include "bandrows.h"
#include "kenwoodset.h"
#include "tickanswers.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class SerialLine;
class TextBox;
class Timer;

// What one tick learns from the radio; rebuilt from nothing on every tick.
struct TuningReading
{
    std::string_view vfoText;
    std::string_view frequencyCommand;
    double frequency = 0;
    std::string frequencyReadoutText;
    std::string_view modeText;
    std::string_view modeClass;
};

// The elements a tick reads and writes, resolved once.
struct TickDisplay
{
    Timer& pollTimer;
    TextBox& frequencyReadout;
    TextBox& vfoReadout;
    TextBox& modeReadout;
    TuningMarker marker;
    NoteLabels notes;
};

// Where a tick's answers put the dial: at their frequency once the mode has answered too, since
// the marker's row and dot need the mode; nowhere when the tick ended before it.
std::optional<double> dialFrequency(const TickAnswers& answers);

// What the display shows as far as the answers handed to it made it. Compared before and after a
// tick's answers, it tells whether applying them would change anything.
struct ShownAnswers
{
    std::optional<ReceiveVfo> vfo;
    std::optional<double> frequency;
    std::optional<ModeReading> mode;
    std::optional<double> dialFrequency; // where the marker and notes were last placed

    // What applyTick() leaves on show after `answers`.
    ShownAnswers after(const TickAnswers& answers) const;
    // Moves on to what is shown after `answers`; true when that is a change, so that the answers
    // are worth handing to the display.
    bool take(const TickAnswers& answers)
    {
        const ShownAnswers next = after(answers);
        if (next == *this)
            return false;
        *this = next;
        return true;
    }
    bool operator==(const ShownAnswers&) const = default;
};

// The frequency as the readout first writes it: the shortest decimal that gives the value back,
// always with a decimal point ("14.07", "28."). The value is whole hertz, as the radio gives it.
std::string frequencyText(double frequency);

// How long the padded frequency readout is: the whole megahertz, the point and at least five
// decimals ("7.02500" is 7 characters, "14.07000" 8, "144.20000" 9).
std::size_t readoutWidth(double frequency);

// The tick's writes, in order, for as far as the radio answered: the VFO readout, the frequency
// readout padded in place, the mode readout, then the marker and the notes. Nothing at all while
// the poll timer is disabled.
void applyTick(const TickAnswers& answers, const TickDisplay& display);
