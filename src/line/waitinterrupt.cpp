// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "waitinterrupt.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

WaitInterrupt::WaitInterrupt() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WaitInterrupt::~WaitInterrupt()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WaitInterrupt::interrupt()
{
    m_interrupted = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_fd, &one, sizeof one);
}

void WaitInterrupt::resume()
{
    std::uint64_t pending = 0;
    [[maybe_unused]] const auto drained = ::read(m_fd, &pending, sizeof pending);
    m_interrupted = false;
}
