// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>

#include <sys/types.h>

// How many other programs have a device node open, counted from the node's opens and closes as
// inotify reports them, less the display's own.
//
// The open files under /proc show another user's programs only to root with CAP_SYS_PTRACE, so a
// rig server running as a service of its own user is not there for a normal user to see. The
// kernel reports every open and close of the node to whoever watches it, whoever made them and
// through whatever path of the same inode (a bind mount in a container's mount namespace too).
// What the count cannot know is a program that opened the node before the watch began: it is
// never counted, and its close takes nothing off the count. Nor can it tell two opens, or two
// closes, that come in a row unread: inotify merges them into one event, so the display reads the
// events right before and after its own open and close.
class OpenCount
{
public:
    OpenCount();
    ~OpenCount();
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;

    // Watches `device` from now on. The count goes on for the node already watched under that
    // name, and starts at none for another node (a device made again under the same name is
    // another node). False where the node cannot be watched.
    bool watch(const std::string& device);
    // Whether the node `device` leads to is the one watched.
    bool watching(const std::string& device) const;
    // The display opened the node watched, or closed it: the next such event is its own.
    void ownOpen() { ++m_ownOpens; }
    void ownClose() { ++m_ownCloses; }
    // Reads what the node has seen since the last call: whether another program opened it.
    bool update();
    // Opens by other programs not closed yet, as far as update() has read.
    int others() const { return m_others; }
    // Nobody else has the node open after all, as the open files show where they show every
    // process.
    void settle() { m_others = 0; }
    // Readable when the watched node has something to tell; -1 without a watch.
    int fd() const { return m_watch >= 0 ? m_fd : -1; }

private:
    void forget();

    int m_fd = -1;    // inotify
    int m_watch = -1; // on m_node
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_others = 0;
    int m_ownOpens = 0;  // not yet reported
    int m_ownCloses = 0; // not yet reported
};
