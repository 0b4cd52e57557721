// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"

#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

// Which other process has a serial device open, read from the open files the kernel lists under
// /proc: every process's as root, the user's own otherwise (another user's are not readable).
//
// Most programs that share a radio's port take no lock and set no exclusive flag (the common
// rig-control library does neither), so their open files are the only sign that they are there;
// two programs writing to one radio take each other's answers.
//
// A descriptor counts when it leads to the device's own number, whatever name or node it was
// opened by (a bind mount in another mount namespace shows under its own path there).
// The display's own process does not count, nor, for a pseudo-terminal, a process that holds its
// master side as well: that is the far end of the line (a simulator, a network bridge serving a
// remote radio), not a second program talking to the radio.
class DeviceUsers
{
public:
    static constexpr const char* processFolder = "/proc";

    explicit DeviceUsers(std::filesystem::path proc = processFolder) : m_proc(std::move(proc)) {}

    // The first other process found with `device` open; nothing when there is none, or when
    // `device` is no terminal. `seenAll`, if given, tells whether every process's open files
    // could be read (none of another user's was hidden).
    std::optional<DeviceUser> otherUser(const std::string& device, bool* seenAll = nullptr) const;

    // Whether the device numbered so is a terminal, asked of sysfs without opening it. Only
    // terminals count: every process has /dev/null open, and what leads there is no radio's port
    // anyway. Pseudo-terminals have no place in sysfs; where sysfs is not there to ask, the device
    // may be one.
    static bool isTerminal(dev_t device);

private:
    std::filesystem::path m_proc;
};
