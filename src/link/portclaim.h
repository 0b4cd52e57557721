// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <filesystem>
#include <string>

// The display's hold on a serial device, and whether another program holds it.
//
// Two readers on one port take each other's replies, so the display keeps other programs off
// the radio's port and stays off a port another program has. Programs mark a port theirs in three
// ways: the terminal's exclusive flag (TIOCEXCL), which refuses every later open but root's; an
// advisory lock on the device (flock), as the display itself and many current programs take; and
// a UUCP lock file, /run/lock/LCK..ttyUSB0 holding the owner's PID, the convention of Debian's
// older serial programs. An open that gets through (root passes the flag) still finds any of the
// three, and the device is then busy, for root as for anyone.
//
// The display takes the lock and sets the flag; it writes no lock file of its own, since one left
// behind by a crash would have to be cleaned up by someone else. It clears the flag again only
// where it set it: a flag found set is another program's.
class PortClaim
{
public:
    // Where UUCP lock files are; /var/lock leads to the same folder on Debian.
    static constexpr const char* lockFolder = "/run/lock";

    explicit PortClaim(std::filesystem::path locks = lockFolder) : m_locks(std::move(locks)) {}

    // Whether another program holds `device`, open on `fd`: 0, or EBUSY. Asking takes the
    // advisory lock for a moment, which goes with the descriptor; nothing else is changed.
    int heldElsewhere(int fd, const std::string& device) const;
    // Takes `device`, open on `fd`, for the display: 0, or EBUSY when another program holds it,
    // and then nothing of the device was changed.
    int take(int fd, const std::string& device);
    // Gives the device back, before `fd` is closed: the exclusive flag is cleared only if take()
    // set it. The lock goes with the descriptor.
    void giveBack(int fd);

private:
    std::filesystem::path m_locks;
    bool m_flagSet = false;
};
