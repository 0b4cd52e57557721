// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// The least a program can do to follow the radio at the display's pace: the reference the
// display's processor time and wake-ups are measured against. Ten ticks a second, each the three
// exchanges of the display's tick, each exchange one write, one ppoll and one read; the first
// time-out ends the tick, and a tick that overran is followed at once by the next, as the
// display's poller does. There is no discard, no receive count and no check of what the radio
// answers beyond choosing the VFO.
//
// It wakes once per reply without knowing when the radio answers: the terminal gathers the reply
// as canonical input with ";" as end of line, so the poll returns only once the ";" is in. The
// display cannot do this, as canonical input would change what its reads see (erase and kill
// characters, lines cut at "\n"), which is why it is a reference and not a way to run the radio.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

class MinimalLoop
{
public:
    explicit MinimalLoop(std::string device) : m_device(std::move(device)) {}
    ~MinimalLoop()
    {
        if (m_fd >= 0) {
            ::tcsetattr(m_fd, TCSANOW, &m_found);
            ::close(m_fd);
        }
    }
    MinimalLoop(const MinimalLoop&) = delete;
    MinimalLoop& operator=(const MinimalLoop&) = delete;

    // Opens the device at 9600 8N1 with replies gathered up to ";". False when it cannot.
    bool open()
    {
        m_fd = ::open(m_device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0 || ::tcgetattr(m_fd, &m_found) != 0)
            return false;
        termios settings = m_found;
        ::cfmakeraw(&settings);
        settings.c_cflag |= CS8 | CLOCAL | CREAD;
        ::cfsetispeed(&settings, B9600);
        ::cfsetospeed(&settings, B9600);
        settings.c_lflag |= ICANON;
        for (const int special : {VERASE, VKILL, VEOF, VEOL2})
            settings.c_cc[special] = _POSIX_VDISABLE;
        settings.c_cc[VEOL] = ';';
        return ::tcsetattr(m_fd, TCSANOW, &settings) == 0;
    }

    // Ticks until `stop` is set (from a signal handler, say).
    void run(const std::atomic<bool>& stop)
    {
        using Clock = std::chrono::steady_clock;
        auto due = Clock::now();
        while (!stop) {
            std::this_thread::sleep_until(due);
            tick();
            due = std::max(due + tickInterval, Clock::now());
        }
    }

private:
    static constexpr std::chrono::milliseconds tickInterval{100};
    // The display's reply wait: 20000 polls of 10 us.
    static constexpr timespec waitBound{0, 200'000'000};

    void tick()
    {
        std::string reply;
        if (!exchange("FR;", reply))
            return;
        if (!exchange(reply == "FR0;" ? "FA;" : "FB;", reply))
            return;
        exchange("MD;", reply);
    }

    bool exchange(std::string_view command, std::string& reply)
    {
        if (::write(m_fd, command.data(), command.size()) != std::ssize(command))
            return false;
        pollfd device{m_fd, POLLIN, 0};
        if (::ppoll(&device, 1, &waitBound, nullptr) <= 0)
            return false;
        char received[64];
        const ssize_t got = ::read(m_fd, received, sizeof received);
        reply.assign(received, got > 0 ? static_cast<std::size_t>(got) : 0);
        return got > 0;
    }

    std::string m_device;
    int m_fd = -1;
    termios m_found{};
};
