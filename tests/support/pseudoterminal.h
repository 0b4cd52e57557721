// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// A real pseudo-terminal for the serial line's tests: the line opens the slave by its path as it
// would open the radio's port, and the test holds the master side and plays the radio.

#include "serialline.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Counts until `wanted` characters wait on the line, for at most two seconds: the radio's end
// writes them at once, the terminal hands them over a moment later.
inline bool waitForCount(SerialLine& line, int wanted)
{
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 2s;
    while (line.count() < wanted) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The slave fd stays open in the test so that its settings can be set and read back.
struct PseudoTerminal
{
    int master = -1;
    int slave = -1;
    std::string path;

    PseudoTerminal()
    {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0)
            path = ::ptsname(master);
    }
    ~PseudoTerminal()
    {
        closeMaster();
        if (slave >= 0)
            ::close(slave);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Leaves the terminal as another program might have: 1200 7E2, canonical, echoing, with
    // flow control both ways and a read that returns after a second.
    bool spoilSettings() const
    {
        termios settings{};
        if (::tcgetattr(slave, &settings) != 0)
            return false;
        ::cfsetispeed(&settings, B1200);
        ::cfsetospeed(&settings, B1200);
        settings.c_cflag = (settings.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
        settings.c_cflag &= ~(CLOCAL | CREAD);
        settings.c_iflag |= IXON | IXOFF | ICRNL | ISTRIP;
        settings.c_oflag |= OPOST | ONLCR;
        settings.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 10;
        return ::tcsetattr(slave, TCSANOW, &settings) == 0;
    }

    // Hangs up the slave side, as a radio's USB adapter being pulled does.
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    void send(std::string_view text) const
    {
        while (!text.empty()) {
            const ssize_t sent = ::write(master, text.data(), text.size());
            if (sent <= 0)
                return;
            text.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    // What the line has sent, once nothing more has come for `quiet`.
    std::string receive(std::chrono::milliseconds quiet = std::chrono::milliseconds{50}) const
    {
        std::string all;
        pollfd device{master, POLLIN, 0};
        char chunk[512];
        while (::poll(&device, 1, static_cast<int>(quiet.count())) > 0) {
            const ssize_t got = ::read(master, chunk, sizeof chunk);
            if (got <= 0)
                break;
            all.append(chunk, static_cast<std::size_t>(got));
        }
        return all;
    }
    // One command from the line, up to its ";".
    std::string receiveCommand() const
    {
        std::string command;
        pollfd device{master, POLLIN, 0};
        char c = 0;
        while (command.empty() || command.back() != ';') {
            if (::poll(&device, 1, 2000) <= 0 || ::read(master, &c, 1) != 1)
                break;
            command += c;
        }
        return command;
    }
};

// The radio behind the master side, on its own thread: answers each expected command after
// `delay`, in two pieces 2 ms apart, so a wait that ended on a partial reply would show.
class TerminalRadio
{
public:
    TerminalRadio(const PseudoTerminal& pty,
                  std::vector<std::pair<std::string, std::string>> script,
                  std::chrono::milliseconds delay = std::chrono::milliseconds{5})
        : m_thread([&pty, script = std::move(script), delay, this] {
              for (const auto& [command, reply] : script) {
                  m_heard.push_back(pty.receiveCommand());
                  std::this_thread::sleep_for(delay);
                  pty.send(reply.substr(0, reply.size() / 2));
                  std::this_thread::sleep_for(std::chrono::milliseconds{2});
                  pty.send(reply.substr(reply.size() / 2));
              }
          })
    {}
    ~TerminalRadio() { heard(); }
    TerminalRadio(const TerminalRadio&) = delete;
    TerminalRadio& operator=(const TerminalRadio&) = delete;

    // The commands the radio received, once it has answered them all.
    const std::vector<std::string>& heard()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_heard;
    }

private:
    std::vector<std::string> m_heard;
    std::thread m_thread;
};

// Each byte value once, 0 to 255: a raw line passes them unchanged both ways, where a terminal
// left cooked would swallow, translate or act on some.
inline std::string everyByteValue()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}
