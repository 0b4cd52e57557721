// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "civset.h"

#include "radioprobe.h"

TickAnswers CivSet::tick(SerialLine& line, const TickListener& answered)
{
    (void)line;
    (void)answered;
    return {};
}

std::string_view CivSet::unansweredCommand(const TickAnswers& answers) const
{
    (void)answers;
    return {};
}

ProbeResult probeCiv(SerialLine& line)
{
    (void)line;
    return {};
}
