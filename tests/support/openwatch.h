// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>

#include <sys/inotify.h>
#include <unistd.h>

// Counts the opens of a device node from the moment it is made: asking about a device, or waiting
// for another program to close it, must not open it, since every open raises its modem lines.
// Opens in a row that are not read in between count once: it tells none from some.
class OpenWatch
{
public:
    explicit OpenWatch(const std::string& path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(::inotify_add_watch(m_fd, path.c_str(), IN_OPEN))
    {}
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool watching() const { return m_watch >= 0; }
    int opens() const
    {
        int opens = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t got; (got = ::read(m_fd, events, sizeof events)) > 0;)
            opens += static_cast<int>(got / ssize_t(sizeof(inotify_event)));
        return opens;
    }

private:
    int m_fd;
    int m_watch;
};
