// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "yaesuset.h"

TickAnswers YaesuSet::tick(SerialLine& line, const TickListener& answered)
{
    (void)line;
    (void)answered;
    return {};
}

std::string_view YaesuSet::unansweredCommand(const TickAnswers& answers) const
{
    (void)answers;
    return {};
}
