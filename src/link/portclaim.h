// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "deviceusers.h"
#include "serialline.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <termios.h>

// The display's hold on a serial device, and whether another program holds it.
//
// Two programs on one port take each other's replies, so the display stays off a port another
// program has, and steps aside the moment another program opens the radio's. Programs mark a port
// theirs in several ways: the terminal's exclusive flag (TIOCEXCL), which refuses every later open
// but root's; an advisory lock on the device (flock), as the display itself and many current
// programs take; a UUCP lock file, /run/lock/LCK..ttyUSB0 holding the owner's PID, the convention
// of Debian's older serial programs; and, for the many programs that take none of these, only the
// open file itself (DeviceUsers). Any of them makes the device busy, for root as for anyone.
//
// The display takes the advisory lock, so that a second display stays off the radio, and nothing
// that keeps other programs out: no exclusive flag, and no lock file, which a crash would leave
// behind for someone else to clean up. While it holds a device, it watches the device node for
// another program's open (inotify), and looks at the open files now and then besides, for an open
// the watch cannot see.
class PortClaim
{
public:
    // Where UUCP lock files are; /var/lock leads to the same folder on Debian.
    static constexpr const char* lockFolder = "/run/lock";
    // How often the open files are looked at while the display holds a device: once a second
    // where the device cannot be watched, and otherwise only as a safety net for an open the watch
    // cannot see (another node of the same device), since one look reads every descriptor of
    // every process (about 5 ms of CPU on a desktop's few hundred processes, more than the whole
    // display costs in a second of polling).
    static constexpr std::chrono::seconds lookAgainUnwatched{1};
    static constexpr std::chrono::seconds lookAgainWatched{10};

    explicit PortClaim(std::filesystem::path locks = lockFolder,
                       std::filesystem::path proc = DeviceUsers::processFolder);
    ~PortClaim();
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

    // Another program with `device` open, seen without opening it.
    std::optional<DeviceUser> userOf(const std::string& device) const
    {
        return m_users.otherUser(device);
    }
    // Whether another program holds `device`, open on `fd`: 0, or EBUSY. Asking takes the
    // advisory lock for a moment, which goes with the descriptor; nothing else is changed.
    int heldElsewhere(int fd, const std::string& device) const;
    // Whether `device` may be taken, as far as can be seen without opening it (every open raises
    // the device's modem lines) besides its open files, which userOf() reads: 0; ENOTTY for no
    // terminal; EBUSY where another program holds it by a UUCP lock file or an advisory lock in
    // the kernel's list of locks, which shows every user's. What cannot be seen so is the
    // exclusive flag of a program whose open files are not the user's to see.
    int checkUnopened(const std::string& device) const;
    // Takes `device`, open on `fd`, for the display: 0, or EBUSY when another program holds it,
    // and then nothing of the device was changed. From now on another program's open is watched
    // for.
    int take(int fd, const std::string& device);
    // Whether another program has opened the device taken since: asks the watch, and the open
    // files when they are due. Once it has, it stays so until the device is given back.
    bool lookForOthers();
    // The program that opened the device taken, once lookForOthers() has seen one.
    const std::optional<DeviceUser>& displacedBy() const { return m_displacedBy; }
    // Gives the device taken on `fd` back as it was found, with its settings `found`, and closes
    // `fd`, which lets the lock go. A device another program has opened since keeps the settings
    // that program gave it; one that has gone away refuses them quietly.
    void release(int fd, const termios& found);

private:
    using Clock = std::chrono::steady_clock;

    std::chrono::seconds lookAgain() const
    {
        return m_watch >= 0 ? lookAgainWatched : lookAgainUnwatched;
    }
    // Stops watching the device taken.
    void giveBack();
    // Whether the watch has seen the device opened since it was last asked.
    bool openedSinceAsked();

    std::filesystem::path m_locks;
    std::filesystem::path m_proc;
    DeviceUsers m_users;
    std::string m_device;         // taken, or empty
    int m_watchFd = -1;           // inotify
    int m_watch = -1;             // on m_device
    Clock::time_point m_nextLook; // at the open files
    std::optional<DeviceUser> m_displacedBy;
};
