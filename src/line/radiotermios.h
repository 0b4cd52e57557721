// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"

#include <termios.h>

// The terminal settings the radio's line is given.

// Raw 9600 8N1 without flow control, built on the device's current settings so that nothing the
// last program left behind (parity, canonical mode, echo, XON/XOFF) survives.
void makeRadioSettings(termios& settings);

// Whether the driver took what makeRadioSettings asked for: some take only part of it.
bool hasRadioSettings(const termios& settings);

// Sets the speed and the stop bits `line` asks for; false, changing nothing, for a speed no
// radio's CAT port is set to or a number of stop bits a terminal has not.
bool applyLineSettings(termios& settings, const LineSettings& line);
