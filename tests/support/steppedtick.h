// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "element.h"
#include "polltick.h"

// One firing of the poll timer with everything on the test's thread: the exchanges, then the
// writes, nothing at all while the poll timer is disabled. The display runs the same two halves
// on two threads.
class SteppedTick
{
public:
    SteppedTick(SerialLine& line, TickDisplay display) : m_line(line), m_display(display) {}

    void run()
    {
        if (!m_display.pollTimer.enabled())
            return;
        applyTick(exchangeTick(m_line), m_display);
    }

private:
    SerialLine& m_line;
    TickDisplay m_display;
};
