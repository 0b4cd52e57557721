// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "deviceusers.h"
#include "opencount.h"
#include "serialline.h"

#include <chrono>
#include <filesystem>
#include <functional>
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
// behind for someone else to clean up. From before it looks whether a device is free until it
// tries another, it counts the device node's opens and closes (OpenCount): an open after the look
// cannot go unseen, and a program the open files do not show (another user's) keeps the device
// busy until the count says it has closed it. It looks at the open files now and then besides,
// for an open the watch cannot see (another node of the same device).
class PortClaim
{
public:
    // Where UUCP lock files are; /var/lock leads to the same folder on Debian.
    static constexpr const char* lockFolder = "/run/lock";
    // How often the open files are looked at while the display holds a device: once a second
    // where the device cannot be watched. Where it is, the watch's news of an open sends the look,
    // and the open files are otherwise read only as a safety net for an open the watch cannot see
    // (a node of the same device made elsewhere, as a container's runtime makes its own), since
    // one look reads every descriptor of every process (about 5 ms of CPU on a desktop's few
    // hundred processes, more than the whole display costs in a second of polling).
    static constexpr std::chrono::seconds lookAgainUnwatched{1};
    static constexpr std::chrono::seconds lookAgainWatched{60};

    explicit PortClaim(std::filesystem::path locks = lockFolder,
                       std::filesystem::path proc = DeviceUsers::processFolder);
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
    // Whether `device` may be taken, seen without opening it (every open raises the device's
    // modem lines): 0; ENOTTY for no terminal; EBUSY where another program holds it by the count
    // of the node's opens (where it is watched), its open files (where they can be seen), a UUCP
    // lock file, or an advisory lock in the kernel's list of locks, which shows every user's.
    // What cannot be seen so is the exclusive flag of a program started before the watch whose
    // open files are not the user's to see. With EBUSY, `user` is the program, where one is seen.
    int checkUnopened(const std::string& device, std::optional<DeviceUser>* user = nullptr) const;
    // Starts counting the opens of `device` before the display looks whether it is free and
    // opens it; then checkUnopened(). The display's open is to follow at once (opened()).
    int checkBeforeOpen(const std::string& device, std::optional<DeviceUser>& user);
    // Runs between the look and the open that follows it, where a loaded machine may let another
    // program in first: a test's way to be that program.
    void setAfterLook(std::function<void()> afterLook) { m_afterLook = std::move(afterLook); }
    // The display has opened the device looked at: that open is its own.
    void opened();
    // Takes `device`, open on `fd`, for the display: 0, or EBUSY when another program holds it
    // (one that opened it since the look, too), and then nothing of the device was changed; for
    // one the count of the node's opens saw, `user` is that program, unknown where it cannot be
    // seen. From now on another program's open is watched for.
    int take(int fd, const std::string& device, std::optional<DeviceUser>& user);
    // Whether another program has opened the device taken since: asks the watch, and the open
    // files when they are due. Once it has, it stays so until the device is given back.
    bool lookForOthers();
    // Readable when the watch has news for lookForOthers(); -1 where the device is not watched.
    int watchFd() const { return m_count.fd(); }
    // The program that opened the device taken, once lookForOthers() has seen one.
    const std::optional<DeviceUser>& displacedBy() const { return m_displacedBy; }
    // Gives the device taken on `fd` back as it was found, with its settings `found`, and closes
    // `fd`, which lets the lock go. A device another program has opened since keeps the settings
    // that program gave it; one that has gone away refuses them quietly. Its opens are still
    // counted, so that it is taken again only once the other program has closed it.
    void release(int fd, const termios& found);
    // Closes `fd`, opened on the device looked at and not taken (no terminal, or held).
    void closeUntaken(int fd);

private:
    using Clock = std::chrono::steady_clock;

    std::chrono::seconds lookAgain() const
    {
        return m_count.fd() >= 0 ? lookAgainWatched : lookAgainUnwatched;
    }
    // Reads the count's news; the program that opened the device, once one did.
    void updateCount() const;

    std::filesystem::path m_locks;
    std::filesystem::path m_proc;
    DeviceUsers m_users;
    std::string m_device;         // taken, or empty
    std::string m_lookedAt;       // looked at before an open: the one whose opens are counted
    Clock::time_point m_nextLook; // at the open files
    std::optional<DeviceUser> m_displacedBy;
    // Asking whether a device is free reads the count's news as well.
    mutable OpenCount m_count;
    // The last program the count saw opening the device watched, as the open files named it then
    // (unknown where they did not): the one it waits for while the count is above none.
    mutable DeviceUser m_counted;
    std::function<void()> m_afterLook;
};
