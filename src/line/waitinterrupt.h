// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <atomic>

// How another thread ends a line's wait at once: a flag the wait checks, and an eventfd it sleeps
// on beside the device or socket, so that a wait already asleep wakes too.
class WaitInterrupt
{
public:
    WaitInterrupt();
    ~WaitInterrupt();
    WaitInterrupt(const WaitInterrupt&) = delete;
    WaitInterrupt& operator=(const WaitInterrupt&) = delete;

    // From any thread: every wait from now on ends at once, until resume().
    void interrupt();
    void resume();
    bool interrupted() const { return m_interrupted; }
    // To be polled for POLLIN beside what the wait sleeps on.
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    std::atomic<bool> m_interrupted = false;
};
