// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Another program on the radio's port, in a process of its own as a real one is: it shows under
// `name` in the process list, opens the device the way the common rig-control library does (no
// lock, no exclusive flag) and keeps it open until it is ended. Descriptors the test has open do
// not go with it, but for those it is told to keep (a pseudo-terminal's master side, which makes
// it that line's far end).
//
// The child does nothing but system calls: it was forked from a process that may run threads.
// `body`, if given, runs in the child with the device's descriptor and a pipe to report on, and
// its return is the child's exit code. `setup`, if given, runs in the child before the open (a
// mount namespace of its own, say); the open is not made when it fails. With `asNobody`, the
// child gives up root for the user nobody before it opens the device, as a service of its own
// user runs.
class OtherProgram
{
public:
    using Body = int (*)(int device, int report);
    using Setup = bool (*)();
    static constexpr uid_t nobody = 65534;
    // CLOCK_MONOTONIC, as the child reads it.
    using Clock = std::chrono::steady_clock;

    OtherProgram(const char* device, const char* name, Body body = nullptr, int keep = -1,
                 Setup setup = nullptr, bool asNobody = false)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_NAME, name);
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != ready[1] && fd != keep)
                    ::close(fd);
            }
            const bool prepared =
                (!setup || setup()) && (!asNobody || (::setgroups(0, nullptr) == 0 &&
                                                      ::setresgid(nobody, nobody, nobody) == 0 &&
                                                      ::setresuid(nobody, nobody, nobody) == 0));
            const int fd = prepared ? ::open(device, O_RDWR | O_NOCTTY) : -1;
            // The moment of the open on the monotonic clock, which the parent's steady_clock
            // reads too: the fork and the child's start before it are no part of what the display
            // is timed against.
            Opening opening{fd >= 0 ? '1' : '0', {}};
            ::clock_gettime(CLOCK_MONOTONIC, &opening.at);
            [[maybe_unused]] const auto told = ::write(ready[1], &opening, sizeof opening);
            if (fd < 0)
                ::_exit(2);
            ::_exit(body ? body(fd, ready[1]) : (::pause(), 0));
        }
        ::close(ready[1]);
        m_report = ready[0];
        Opening opening{'0', {}};
        m_opened = m_pid > 0 && ::read(m_report, &opening, sizeof opening) == sizeof opening &&
                   opening.opened == '1';
        m_openedAt = Clock::time_point(std::chrono::seconds(opening.at.tv_sec) +
                                       std::chrono::nanoseconds(opening.at.tv_nsec));
    }
    ~OtherProgram() { end(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Whether the child has the device open, and since when.
    bool opened() const { return m_opened; }
    Clock::time_point openedAt() const { return m_openedAt; }
    int pid() const { return m_pid; }
    // What the body has reported so far, up to `size` bytes, waiting at most `wait` for the first.
    std::size_t report(char* into, std::size_t size, std::chrono::milliseconds wait)
    {
        pollfd readable{m_report, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(wait.count())) <= 0)
            return 0;
        const ssize_t got = ::read(m_report, into, size);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    // What the body reports until it has said `size` bytes, each piece waited for at most 2 s;
    // less where it falls silent.
    std::string reportOf(std::size_t size)
    {
        std::string said;
        char bytes[64];
        while (said.size() < size) {
            const std::size_t got = report(bytes, sizeof bytes, std::chrono::seconds(2));
            if (got == 0)
                break;
            said.append(bytes, got);
        }
        return said;
    }
    // Waits for the body to end on its own; its exit code, or -1.
    int wait()
    {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Ends the program: the device is closed with it.
    void end()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        if (m_report >= 0)
            ::close(m_report);
        m_report = -1;
    }

private:
    // What the child tells once it has tried the open; one write, so it arrives whole.
    struct Opening
    {
        char opened;
        timespec at;
    };

    int m_pid = -1;
    int m_report = -1;
    bool m_opened = false;
    Clock::time_point m_openedAt{};
};
