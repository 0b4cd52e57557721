// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiotermios.h"

#include <optional>

namespace {

// The speeds a radio's CAT port is set to; any other is refused.
std::optional<speed_t> speedCode(int bitsPerSecond)
{
    // Maps only the listed rates to their termios codes; any other rate, 1200 for example, gives
    // nullopt, and applyLineSettings then refuses the request.
    switch (bitsPerSecond) {
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return std::nullopt;
    }
}

} // namespace

void makeRadioSettings(termios& settings)
{
    ::cfmakeraw(&settings);
    // cfmakeraw is followed by clearing the software flow control and parity-check flags as well,
    // so none of them survives from the settings the device had.
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
    settings.c_cflag &= ~CMSPAR;
#endif
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    // With VMIN 1 and VTIME 0 the device counts as readable once one character waits;
    // setMinimumCharacters raises VMIN later for a reply wait.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
}

bool hasRadioSettings(const termios& settings)
{
    // Only the speed and the masked bits are checked again: eight data bits, no parity, one stop
    // bit and no RTS/CTS.
    return ::cfgetispeed(&settings) == B9600 && ::cfgetospeed(&settings) == B9600 &&
           (settings.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS)) == CS8;
}

bool applyLineSettings(termios& settings, const LineSettings& line)
{
    const std::optional<speed_t> speed = speedCode(line.bitsPerSecond);
    // Checked before anything is set, so a refused request leaves `settings` untouched.
    if (!speed || (line.stopBits != 1 && line.stopBits != 2))
        return false;
    ::cfsetispeed(&settings, *speed);
    ::cfsetospeed(&settings, *speed);
    // Two stop bits set CSTOPB and one clears it; every other c_cflag bit stays as it was.
    settings.c_cflag =
        line.stopBits == 2 ? (settings.c_cflag | CSTOPB) : (settings.c_cflag & ~tcflag_t{CSTOPB});
    return true;
}
