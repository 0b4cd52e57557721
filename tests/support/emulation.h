// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QTest>
#include <QtGlobal>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A cross build's tests run under user-mode QEMU (cmake/aarch64-linux-gnu.cmake), which CTest
// names in DIAL_EMULATOR. There every instruction of the program costs many of the machine's:
// what the program does is still exact, but how fast and how cheaply it does it measures the
// emulator. A test of such a figure checks everything else, then skips the figure there, and
// only there, saying why; the same binary on an arm64 machine, and every native build, checks
// the figure as it stands.
inline bool underEmulation()
{
    return qEnvironmentVariableIsSet("DIAL_EMULATOR");
}

// Skips the rest of the calling test function under an emulator, saying why.
#define SKIP_UNDER_EMULATION(reason)                                                               \
    do {                                                                                           \
        if (underEmulation())                                                                      \
            QSKIP("under emulation: " reason);                                                     \
    } while (false)

// How long a test waits for what it does not measure (a program started, a thread's news
// reaching the window): its native allowance, and under an emulator, whose program starts
// take seconds of translating Qt, four times that. No figure under test is stretched.
inline int allowanceMs(int nativeMs)
{
    constexpr int emulatedSlowdown = 4;
    return underEmulation() ? nativeMs * emulatedSlowdown : nativeMs;
}

// Whether an emulator hides the terminals' exclusive flag. Linux answers TIOCGEXCL since 3.8;
// user-mode QEMU passes that request to no kernel, so there neither the display nor a test can
// see another program's flag, and a test of it skips itself. A native run is never excused.
inline bool exclusiveFlagHiddenByEmulator()
{
    if (!underEmulation())
        return false;
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    int set = 0;
    const bool readable = fd >= 0 && ::ioctl(fd, TIOCGEXCL, &set) == 0;
    if (fd >= 0)
        ::close(fd);
    return !readable;
}
