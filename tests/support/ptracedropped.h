// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root without CAP_SYS_PTRACE in its effective set, for as long as this lives: another user's
// open files under /proc/PID/fd are then as hidden from it as from a normal user. Capabilities
// belong to a thread: this one's, and those of the threads it starts meanwhile. Put back as they
// were at the end.
class PtraceDropped
{
public:
    PtraceDropped()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_before) != 0)
            return;
        __user_cap_data_struct dropped[2] = {m_before[0], m_before[1]};
        dropped[CAP_TO_INDEX(CAP_SYS_PTRACE)].effective &= ~CAP_TO_MASK(CAP_SYS_PTRACE);
        m_dropped = ::syscall(SYS_capset, &m_header, dropped) == 0;
    }
    ~PtraceDropped()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_before);
    }
    PtraceDropped(const PtraceDropped&) = delete;
    PtraceDropped& operator=(const PtraceDropped&) = delete;

    // Whether the thread runs as root without CAP_SYS_PTRACE now.
    bool dropped() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_before[2]{};
    bool m_dropped = false;
};
