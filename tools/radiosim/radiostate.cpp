// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiostate.h"

#include <algorithm>

void RadioState::setFrequency(Vfo vfo, std::uint64_t hertz)
{
    (vfo == Vfo::A ? m_frequencyA : m_frequencyB) = std::min(hertz, maxHertz);
}

void RadioState::setMode(char code)
{
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        m_mode = code;
}
