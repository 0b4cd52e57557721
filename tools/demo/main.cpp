// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rundisplay.h"

#ifndef DEMO_RADIO_LINK
#error "DEMO_RADIO_LINK names the simulator's link to its pseudo-terminal"
#endif

// The display with port 1 on the radio simulator's link in the build tree instead of a real
// serial device; everything else is the real program.
int main(int argc, char* argv[])
{
    return runDisplay(argc, argv, PortSearch::pinned(DEMO_RADIO_LINK));
}
