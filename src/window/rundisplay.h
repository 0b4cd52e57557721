// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "portsearch.h"

// Loads the bundled font and icon into the application and names its desktop entry. Call once
// after QApplication exists.
void loadFaceResources();

// The whole display program against the radio on port 1, found by `port`: builds the window, runs
// Load, shows it and returns the event loop's exit code once the window has closed, by Exit, the
// close box or a signal to end.
int runDisplay(int argc, char* argv[], PortSearch port);
