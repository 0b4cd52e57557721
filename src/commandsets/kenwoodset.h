// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "catexchanges.h"
#include "commandset.h"

// The tick's three exchanges of this set, VFO ("FR;"), frequency ("FA;" or "FB;") and mode
// ("MD;"), ending at the first time-out. `answered`, if given, sees the answers as far as they go
// after the VFO and after the frequency exchange, so that those readouts need not wait for the
// next exchange. This is the tick every device is first polled with, at 9600 8N1.
TickAnswers exchangeTick(SerialLine& line, const TickListener& answered = {});

// Kenwood's set as a radio found speaking it. A device polled at first sight runs exchangeTick
// exactly. One found by its answers to "ID;" and "FA;" may be a radio that copies the set without
// "FR;" (the QMX, the (tr)uSDX answer "?;" to it): once it refuses "FR;" without ever having
// answered it, and "FA;" answers right after, or it leaves "FR;" unanswered in two ticks whose
// "FA;" answers, its VFO is not asked again and "FA;" is read as VFO A, the only VFO such radios
// report (OptionalVfoRead).
class KenwoodSet final : public CommandSet
{
public:
    // `found`: the radio was found by its answers, not polled at first sight.
    explicit KenwoodSet(bool found = false) : m_found(found) {}

    TickAnswers tick(SerialLine& line, const TickListener& answered = {}) override;
    std::string_view unansweredCommand(const TickAnswers& answers) const override;

private:
    bool m_found = false;
    OptionalVfoRead m_vfoRead; // "FR;", which the QMX and the (tr)uSDX do not have
};
