// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "catexchanges.h"
#include "commandset.h"

#include <array>
#include <string_view>

// What "MD0;" answers on Yaesu's radios: "MD0", one character, ";". The texts are the radios' own
// names for their modes. "E" is PSK on most of them; the radios with Yaesu's digital voice call
// it C4FM instead (yaesuC4fmModels below).
inline constexpr std::array<ModeCode, 15> yaesuModeTable{{
    {'1', "LSB", "not cw"},
    {'2', "USB", "not cw"},
    {'3', "CW-U", "CW"},
    {'4', "FM", "not cw"},
    {'5', "AM", "not cw"},
    {'6', "RTTY-L", "not cw"},
    {'7', "CW-L", "CW"},
    {'8', "DATA-L", "not cw"},
    {'9', "RTTY-U", "not cw"},
    {'A', "DATA-FM", "not cw"},
    {'B', "FM-N", "not cw"},
    {'C', "DATA-U", "not cw"},
    {'D', "AM-N", "not cw"},
    {'E', "PSK", "not cw"},
    {'F', "DATA-FM-N", "not cw"},
}};

// The models whose mode "E" is C4FM, and what they call it.
inline constexpr std::array<std::string_view, 2> yaesuC4fmModels{"FT-991", "FT-991A"};
inline constexpr ModeCode yaesuC4fmMode{'E', "C4FM", "not cw"};

// The answer to "FA;" or "FB;": the two letters, the hertz in nine digits (eight on the FT-450,
// FT-950, FTDX1200/3000/5000), ";". Never Kenwood's eleven: a radio answering those speaks the
// other set.
constexpr ReplyShape yaesuFrequencyShape(std::string_view frequencyCommand)
{
    return ReplyShape{frequencyCommand.substr(0, 2), 11, 12};
}

// Yaesu's ASCII set as a radio found speaking it: the VFO ("VS;"), its frequency ("FA;" or
// "FB;") and the mode ("MD0;"), each command in one write, since these radios drop a command
// whose characters come more than 10 ms apart. The tick ends at the first time-out.
//
// The FT-891 and the FT-991/991A have no "VS;" and answer "?;" to it; there the working VFO is
// the one "FA;" reads, shown as VFO A. But every Yaesu radio answers "?;" to anything for a while
// when busy (up to 1.6 s after a band change), so a refusal gives "VS;" up for good only from a
// radio that has never answered it on this set, and only once "FA;" answers right after it: a
// busy radio refuses that as well and is asked "VS;" again next tick (OptionalVfoRead).
class YaesuSet final : public CommandSet
{
public:
    explicit YaesuSet(const FoundRadio& radio);

    TickAnswers tick(SerialLine& line, const TickListener& answered = {}) override;
    std::string_view unansweredCommand(const TickAnswers& answers) const override;

private:
    ModeReading modeOf(char code) const;

    bool m_modeEIsC4fm = false;
    OptionalVfoRead m_vfoRead; // "VS;", which the FT-891 and FT-991A do not have
};
