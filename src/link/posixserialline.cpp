// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "posixserialline.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A command is three characters, 3.1 ms on the line; a write that cannot get rid of them in this
// time is dropped rather than allowed to freeze the window.
constexpr auto writeLimit = 100ms;
// Pause between polls once the device has woken the wait without the reply being complete.
constexpr auto shortReplyPause = 1ms;

// Errors that mean the device itself is gone, not that one call failed.
bool meansDeviceGone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

timespec toTimespec(std::chrono::nanoseconds span)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    return timespec{static_cast<time_t>(seconds.count()),
                    static_cast<long>((span - seconds).count())};
}

// Raw 9600 8N1 without flow control, built on the device's current settings so that nothing the
// last program left behind (parity, canonical mode, echo, XON/XOFF) survives.
void makeRadioSettings(termios& settings)
{
    ::cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
    settings.c_cflag &= ~CMSPAR;
#endif
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
}

// Keeps every other program off the port while the display has it: two readers would take each
// other's replies. The advisory lock stops programs that skip the terminal's own flag, and the flag
// stops those that know nothing of locks (root passes it, the lock holds for root too). Both go
// with the descriptor. Returns 0, or EBUSY when another program has the port.
int claimExclusively(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL)
        return errno;
    return 0;
}

bool hasRadioSettings(const termios& settings)
{
    return ::cfgetispeed(&settings) == B9600 && ::cfgetospeed(&settings) == B9600 &&
           (settings.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS)) == CS8;
}

} // namespace

PosixSerialLine::PosixSerialLine(PortSearch search)
    : m_search(std::move(search)), m_interruptFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

PosixSerialLine::~PosixSerialLine()
{
    close();
    if (m_interruptFd >= 0)
        ::close(m_interruptFd);
}

void PosixSerialLine::interruptWaits()
{
    m_interrupted = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_interruptFd, &one, sizeof one);
}

void PosixSerialLine::resumeWaits()
{
    std::uint64_t pending = 0;
    [[maybe_unused]] const auto drained = ::read(m_interruptFd, &pending, sizeof pending);
    m_interrupted = false;
}

std::optional<OpenFailure> PosixSerialLine::open()
{
    close();
    const std::optional<std::string> found = m_search.find();
    if (!found) {
        m_device.clear();
        return OpenFailure{{}, ENOENT, "no serial port found"};
    }
    m_device = *found;
    const auto failure = [this](int error) {
        return OpenFailure{m_device, error, m_device + ": " + std::strerror(error)};
    };

    const int fd = ::open(m_device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);

    termios settings{};
    int error = 0;
    if (::tcgetattr(fd, &settings) != 0) {
        error = errno; // ENOTTY: not a serial device at all
    } else if (const int claim = claimExclusively(fd); claim != 0) {
        error = claim;
    } else {
        makeRadioSettings(settings);
        if (::tcsetattr(fd, TCSANOW, &settings) != 0 || ::tcgetattr(fd, &settings) != 0)
            error = errno;
        else if (!hasRadioSettings(settings))
            error = EINVAL; // the driver took only part of the settings
    }
    if (error != 0) {
        ::close(fd);
        return failure(error);
    }

    m_fd = fd;
    m_dead = false;
    resumeWaits();
    m_settings = settings;
    m_vmin = settings.c_cc[VMIN];
    m_rtsRaised = false;
    return std::nullopt;
}

void PosixSerialLine::close()
{
    if (m_fd >= 0) {
        // The terminal keeps its exclusive flag past our descriptor; let the next program in.
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
    m_dead = false;
    m_vmin = -1;
    m_rtsRaised = false;
}

void PosixSerialLine::noteFailure(int error)
{
    if (meansDeviceGone(error))
        m_dead = true;
}

void PosixSerialLine::raiseRts()
{
    // Nothing lowers RTS while the line is open, so raising it again would change nothing.
    if (!usable() || m_rtsRaised)
        return;
    // A pseudo-terminal or a three-wire adapter has no modem lines; that is no fault of the line.
    int rts = TIOCM_RTS;
    if (::ioctl(m_fd, TIOCMBIS, &rts) != 0 && errno != ENOTTY && errno != EINVAL)
        noteFailure(errno);
    else
        m_rtsRaised = true;
}

void PosixSerialLine::discardInput()
{
    if (usable() && ::tcflush(m_fd, TCIFLUSH) != 0)
        noteFailure(errno);
}

void PosixSerialLine::write(std::string_view text)
{
    m_wokeReadable = false;
    m_throttled = false;
    m_reply = Reply::NotStarted;
    m_lastCount = 0;
    const auto deadline = Clock::now() + writeLimit;
    while (usable() && !text.empty()) {
        const ssize_t sent = ::write(m_fd, text.data(), text.size());
        if (sent > 0) {
            text.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            noteFailure(errno);
            break;
        }
        // Output buffer full: wait for room, but never past the limit.
        if (Clock::now() >= deadline || !sleepOnDevice(POLLOUT, deadline))
            break;
    }
    // The reply wait's polls are counted from here.
    m_writtenAt = Clock::now();
}

int PosixSerialLine::count()
{
    if (!usable())
        return 0;
    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) != 0) {
        noteFailure(errno);
        waiting = 0;
    }
    if (m_wokeReadable) {
        // The device said the reply was complete but it is not (another reader, or a driver
        // that wakes early): pause between the remaining polls instead of spinning.
        m_wokeReadable = false;
        if (waiting < m_wakeMinimum)
            m_throttled = true;
    }
    m_lastCount = usable() ? waiting : 0;
    return m_lastCount;
}

std::string PosixSerialLine::read()
{
    std::string all;
    char chunk[256];
    while (usable()) {
        const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
        if (got > 0) {
            all.append(chunk, static_cast<std::size_t>(got));
            // A short read took everything that was waiting; no second call needed.
            if (static_cast<std::size_t>(got) < sizeof chunk)
                break;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            sleepOnDevice(0, Clock::now()); // end of file: a hang-up shows as POLLHUP
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            noteFailure(errno);
        break;
    }
    return all;
}

long PosixSerialLine::awaitPoll(long next, long last, int minimumCount)
{
    if (!usable())
        return last; // a dead line times out at once; the tick timer paces the retries

    const long dueNow = duePoll(Clock::now());
    if (dueNow >= next)
        return dueNow;

    if (m_throttled) {
        sleepOnDevice(0, std::min(Clock::now() + shortReplyPause, dueTime(last)));
        return !usable() ? last : std::max(next, duePoll(Clock::now()));
    }

    switch (m_reply) {
    case Reply::NotStarted:
        return waitForFirstCharacter(next, last);
    case Reply::Arriving:
        return sleepThroughReply(next, last, minimumCount);
    case Reply::Late:
        break;
    }
    return waitForWholeReply(next, last, minimumCount);
}

long PosixSerialLine::waitForFirstCharacter(long next, long last)
{
    setMinimumCharacters(1);
    const bool readable = usable() && sleepOnDevice(POLLIN, dueTime(last));
    if (!usable())
        return last;
    if (!readable)
        return std::max(last, duePoll(Clock::now()));
    // The count that follows may already hold the whole reply (an adapter that delivers it in
    // one piece); otherwise the next call sleeps through the rest.
    m_reply = Reply::Arriving;
    return std::max(next, duePoll(Clock::now()));
}

long PosixSerialLine::sleepThroughReply(long next, long last, int minimumCount)
{
    m_reply = Reply::Late;
    const int missing = minimumCount - m_lastCount;
    if (missing > 0) {
        const auto complete = Clock::now() + missing * characterTime + arrivalMargin;
        sleepOnDevice(0, std::min(complete, dueTime(last)));
        if (!usable())
            return last;
    }
    return std::max(next, duePoll(Clock::now()));
}

long PosixSerialLine::waitForWholeReply(long next, long last, int minimumCount)
{
    // The radio is slower than the line: let the kernel watch the reply grow.
    setMinimumCharacters(minimumCount);
    const bool readable = usable() && sleepOnDevice(POLLIN, dueTime(last));
    if (!usable())
        return last;
    const long dueAfter = duePoll(Clock::now());
    if (!readable)
        return std::max(last, dueAfter);
    m_wokeReadable = true;
    m_wakeMinimum = minimumCount;
    return std::max(next, dueAfter);
}

bool PosixSerialLine::sleepOnDevice(short events, Clock::time_point deadline)
{
    std::array<pollfd, 2> watched{pollfd{m_fd, events, 0}, pollfd{m_interruptFd, POLLIN, 0}};
    const pollfd& device = watched[0];
    for (;;) {
        const auto remaining = std::max(Clock::duration::zero(), deadline - Clock::now());
        const timespec timeout = toTimespec(remaining);
        const int ready = ::ppoll(watched.data(), watched.size(), &timeout, nullptr);
        if (ready < 0 && errno == EINTR)
            continue; // the remaining time is worked out afresh
        if (ready <= 0 || m_interrupted)
            return false;
        if ((device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            m_dead = true;
            return false;
        }
        return (device.revents & events) != 0;
    }
}

void PosixSerialLine::setMinimumCharacters(int minimumCount)
{
    // A non-canonical terminal with VTIME 0 reports itself readable only once VMIN characters
    // wait, so the kernel, not this thread, watches the reply grow.
    const int vmin = std::clamp(minimumCount, 1, 255);
    if (vmin == m_vmin)
        return;
    termios settings = m_settings;
    settings.c_cc[VMIN] = static_cast<cc_t>(vmin);
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        noteFailure(errno);
        m_vmin = -1;
        return;
    }
    m_vmin = vmin;
}
