// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The display program with port 1 on the serial device given as its argument, so that a test can
// run the whole program against a radio simulator on a link of its own.
#include "rundisplay.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DEVICE\n", argv[0]);
        return 2;
    }
    return runDisplay(argc, argv, PortSearch::pinned(argv[1]));
}
