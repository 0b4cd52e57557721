// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ptylink.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string failure(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

struct Speed
{
    int bitsPerSecond;
    speed_t code;
};

constexpr std::array<Speed, 10> speeds{{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
}};

std::optional<speed_t> speedCode(int bitsPerSecond)
{
    for (const Speed& speed : speeds) {
        if (speed.bitsPerSecond == bitsPerSecond)
            return speed.code;
    }
    return std::nullopt;
}

int bitsPerSecondOf(speed_t code)
{
    for (const Speed& speed : speeds) {
        if (speed.code == code)
            return speed.bitsPerSecond;
    }
    return 0;
}

} // namespace

PtyLink::~PtyLink()
{
    hangup();
}

std::optional<std::string> PtyLink::open(const std::string& linkPath, const LineSettings& radioLine)
{
    const std::optional<speed_t> speed = speedCode(radioLine.bitsPerSecond);
    if (!speed)
        return "no terminal speed of " + std::to_string(radioLine.bitsPerSecond) + " bit/s";

    struct stat existing
    {
    };
    if (::lstat(linkPath.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode))
        return linkPath + " exists and is not a symbolic link; not replacing it";

    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        return failure("posix_openpt");
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return failure("unlocking the pseudo-terminal");
    char name[PATH_MAX];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return failure("ptsname");
    m_terminalName = name;

    m_terminal = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_terminal < 0)
        return failure(m_terminalName);
    // Raw, as a serial port carrying CAT: no echo, no line editing, no CR/LF translation. At the
    // radio's own settings, so that a program opening the line without setting it is heard.
    termios settings{};
    if (::tcgetattr(m_terminal, &settings) != 0)
        return failure("tcgetattr");
    ::cfmakeraw(&settings);
    // HUPCL as a serial port's driver starts with it (a pseudo-terminal starts without): the
    // last close of a real port lowers DTR and RTS, and the emulated lines do the same.
    settings.c_cflag |= CLOCAL | CREAD | HUPCL;
    if (radioLine.stopBits == 2)
        settings.c_cflag |= CSTOPB;
    else
        settings.c_cflag &= ~CSTOPB;
    ::cfsetispeed(&settings, *speed);
    ::cfsetospeed(&settings, *speed);
    if (::tcsetattr(m_terminal, TCSANOW, &settings) != 0)
        return failure("tcsetattr");

    // A new link under a private name, renamed over the old one, so the path never dangles.
    const std::string temporary = linkPath + ".radiosim-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(m_terminalName.c_str(), temporary.c_str()) != 0)
        return failure("symlink " + temporary);
    if (::rename(temporary.c_str(), linkPath.c_str()) != 0) {
        const std::string why = failure("rename to " + linkPath);
        ::unlink(temporary.c_str());
        return why;
    }
    m_linkPath = linkPath;
    return std::nullopt;
}

LineSettings PtyLink::lineSettings() const
{
    termios settings{};
    if (m_master < 0 || ::tcgetattr(m_master, &settings) != 0)
        return LineSettings{0, 1};
    // What the display sends with: its output speed.
    return LineSettings{bitsPerSecondOf(::cfgetospeed(&settings)),
                        (settings.c_cflag & CSTOPB) != 0 ? 2 : 1};
}

void PtyLink::hangup()
{
    closeFd(m_master);
    closeFd(m_terminal);
    removeLink();
}

void PtyLink::removeLink()
{
    if (m_linkPath.empty())
        return;
    // Only our own link: another simulator may have taken the path over since.
    char target[PATH_MAX];
    const ssize_t length = ::readlink(m_linkPath.c_str(), target, sizeof target - 1);
    if (length >= 0 && std::string(target, static_cast<std::size_t>(length)) == m_terminalName)
        ::unlink(m_linkPath.c_str());
    m_linkPath.clear();
}
