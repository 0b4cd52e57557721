// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "opencount.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t closes = IN_CLOSE_WRITE | IN_CLOSE_NOWRITE;

} // namespace

OpenCount::OpenCount() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

OpenCount::~OpenCount()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OpenCount::watching(const std::string& device) const
{
    struct stat node
    {
    };
    return m_watch >= 0 && ::stat(device.c_str(), &node) == 0 && node.st_dev == m_device &&
           node.st_ino == m_inode;
}

bool OpenCount::watch(const std::string& device)
{
    if (watching(device))
        return true;
    forget();
    struct stat node
    {
    };
    if (m_fd < 0 || ::stat(device.c_str(), &node) != 0)
        return false;
    m_watch = ::inotify_add_watch(m_fd, device.c_str(), IN_OPEN | closes);
    m_device = node.st_dev;
    m_inode = node.st_ino;
    return m_watch >= 0;
}

void OpenCount::forget()
{
    if (m_watch >= 0)
        ::inotify_rm_watch(m_fd, m_watch);
    // The removed watch's last word (IN_IGNORED) and everything before it is not news of the next
    // node.
    update();
    m_watch = -1;
    m_others = 0;
    m_ownOpens = 0;
    m_ownCloses = 0;
}

bool OpenCount::update()
{
    if (m_fd < 0)
        return false;
    bool opened = false;
    alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
    for (;;) {
        const ssize_t got = ::read(m_fd, events, sizeof events);
        if (got <= 0)
            return opened; // EAGAIN: nothing more has happened
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            inotify_event event{};
            std::memcpy(&event, events + at, sizeof event);
            at += ssize_t(sizeof(inotify_event) + event.len);
            if (event.wd != m_watch || m_watch < 0)
                continue;
            // Which of two opens close together was the display's cannot be told, nor does it
            // matter: the count comes out the same.
            if ((event.mask & IN_OPEN) != 0) {
                if (m_ownOpens > 0) {
                    --m_ownOpens;
                } else {
                    ++m_others;
                    opened = true;
                }
            }
            if ((event.mask & closes) != 0) {
                if (m_ownCloses > 0)
                    --m_ownCloses;
                else // an opener from before the watch began takes nothing off the count
                    m_others = std::max(0, m_others - 1);
            }
            if ((event.mask & IN_IGNORED) != 0)
                m_watch = -1; // the node is gone
        }
    }
}
