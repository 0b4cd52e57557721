// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QTest>
#include <QtGlobal>

// A cross build's tests run under user-mode QEMU (cmake/aarch64-linux-gnu.cmake), which CTest
// names in DIAL_EMULATOR. There every instruction of the program costs many of the machine's,
// and each system call a translation: what it does is still exact, but how fast and how
// cheaply it does it measures the emulator, not the program. A test of such a figure skips
// itself there, and only there, with its reason; the same binary on an arm64 machine, and every
// native build, checks the figure as it stands.
inline bool underEmulation()
{
    return qEnvironmentVariableIsSet("DIAL_EMULATOR");
}

// Skips the calling test function under an emulator, saying why.
#define SKIP_UNDER_EMULATION(reason)                                                               \
    do {                                                                                           \
        if (underEmulation())                                                                      \
            QSKIP("under emulation: " reason);                                                     \
    } while (false)
