// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "commandset.h"

class YaesuSet final : public CommandSet
{
public:
    explicit YaesuSet(const FoundRadio& radio) : m_radio(radio) {}

    TickAnswers tick(SerialLine& line, const TickListener& answered = {}) override;
    std::string_view unansweredCommand(const TickAnswers& answers) const override;

private:
    FoundRadio m_radio;
};
