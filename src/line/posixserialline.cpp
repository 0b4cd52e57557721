// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "posixserialline.h"

#include "radiotermios.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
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

timespec toTimespec(std::chrono::nanoseconds span)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    return timespec{static_cast<time_t>(seconds.count()),
                    static_cast<long>((span - seconds).count())};
}

} // namespace

PosixSerialLine::PosixSerialLine(std::string device, std::filesystem::path lockFolder)
    : m_defaultDevice(std::move(device)), m_claim(std::move(lockFolder))
{}

PosixSerialLine::~PosixSerialLine()
{
    close();
}

std::optional<OpenFailure> PosixSerialLine::open(const std::string& device)
{
    close();
    m_device = device;
    m_pacer.forget(); // another device, perhaps another radio
    const auto failure = [this](int error) { return OpenFailure{m_device, error}; };
    // Not even opened: opening raises the modem lines under the program that has it.
    std::optional<DeviceUser> user;
    if (const int free = m_claim.checkBeforeOpen(m_device, user); free == EBUSY)
        return OpenFailure{m_device, EBUSY, std::move(user)};
    else if (free != 0)
        return failure(free);

    const int fd = ::open(m_device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    // Opening raised DTR and RTS; an interface keyed by either transmits until they fall, so
    // they fall before anything else is asked of the device.
    lowerControlLines(fd);
    m_claim.opened();

    termios settings{};
    int error = 0;
    bool claimed = false;
    if (::tcgetattr(fd, &m_found) != 0) {
        error = errno; // ENOTTY: not a serial device at all
    } else if (const int claim = m_claim.take(fd, m_device, user); claim != 0) {
        error = claim; // held by another program, whose settings and flag are left alone
    } else {
        claimed = true;
        settings = m_found;
        makeRadioSettings(settings);
        if (::tcsetattr(fd, TCSANOW, &settings) != 0 || ::tcgetattr(fd, &settings) != 0)
            error = errno;
        else if (!hasRadioSettings(settings))
            error = EINVAL; // the driver took only part of the settings
        // Leaving a speed of 0 (hang-up) raises both lines again in the kernel.
        if (::cfgetospeed(&m_found) == B0)
            lowerControlLines(fd);
    }
    if (error != 0) {
        if (claimed)
            m_claim.release(fd, m_found);
        else
            m_claim.closeUntaken(fd);
        return OpenFailure{m_device, error, error == EBUSY ? user : std::nullopt};
    }

    m_fd = fd;
    m_dead = false;
    resumeWaits();
    m_settings = settings;
    m_vmin = settings.c_cc[VMIN];
    m_lineSettings = {};
    m_characterTime = characterTime;
    m_rtsRaised = false;
    return std::nullopt;
}

bool PosixSerialLine::configure(const LineSettings& wanted)
{
    termios settings = m_settings;
    if (!stillOurs() || !applyLineSettings(settings, wanted))
        return false;
    // RTS first: should the speed not take, a radio keyed by RTS must still not transmit.
    m_lineSettings.raiseRts = wanted.raiseRts;
    if (!wanted.raiseRts && m_rtsRaised) {
        lowerControlLines(m_fd);
        m_rtsRaised = false;
    }
    if (m_vmin > 0)
        settings.c_cc[VMIN] = static_cast<cc_t>(m_vmin);
    // After what was written at the old speed has left: a command cut by the change would reach
    // a radio listening at that speed mangled.
    drainOutput();
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        noteFailure(errno);
        return false;
    }
    m_settings = settings;
    m_lineSettings = wanted;
    m_characterTime = characterTimeAt(wanted);
    // What arrived at the old speed is noise now, and how fast the radio answers is unknown.
    m_pacer.forget();
    discardInput();
    return true;
}

void PosixSerialLine::drainOutput()
{
    // Bounded as a write is: a device that has stopped taking characters (a hung adapter) must
    // not hold the poller, and with it the window's Exit, for ever, as tcdrain() would.
    const auto deadline = Clock::now() + writeLimit;
    int waiting = 0;
    while (stillOurs() && ::ioctl(m_fd, TIOCOUTQ, &waiting) == 0 && waiting > 0) {
        if (Clock::now() >= deadline) {
            ::tcflush(m_fd, TCOFLUSH);
            return;
        }
        sleepOnDevice(0, std::min(deadline, Clock::now() + shortReplyPause));
    }
}

void PosixSerialLine::lowerControlLines(int fd)
{
    // A pseudo-terminal or a three-wire adapter has no modem lines: nothing to lower there.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL)
        noteFailure(errno);
}

std::optional<bool> PosixSerialLine::clearToSend()
{
    int lines = 0;
    if (!stillOurs() || ::ioctl(m_fd, TIOCMGET, &lines) != 0)
        return std::nullopt;
    return (lines & TIOCM_CTS) != 0;
}

void PosixSerialLine::close()
{
    // RTS raised for a radio falls before the device is let go. A device another program has
    // opened meanwhile is left exactly as it is: its lines are that program's now.
    if (m_fd >= 0 && m_rtsRaised && !m_dead && !m_claim.lookForOthers())
        lowerControlLines(m_fd);
    if (m_fd >= 0)
        m_claim.release(m_fd, m_found);
    m_fd = -1;
    m_dead = false;
    m_vmin = -1;
    m_rtsRaised = false;
    m_lineSettings = {};
    m_received.clear();
    m_justCounted = false;
}

int PosixSerialLine::checkOpenable(const std::string& device) const
{
    // Asked without opening: every open raises the device's modem lines, which keys an interface
    // that keys from them, resets a keyer on a microcontroller board, and disturbs the program
    // that has the device. Permission first, then another program's hold.
    if (::faccessat(AT_FDCWD, device.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
        return errno;
    return m_claim.checkUnopened(device);
}

void PosixSerialLine::raiseRts()
{
    // Only configure() lowers RTS, so raising it again while raised would change nothing.
    if (m_rtsRaised || !stillOurs())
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
    if (!m_pacer.givenUp().empty()) {
        // Only what arrives between the wait that gave up and the next command is known to be
        // its late reply; once another command is written, its answer cannot be told from one.
        drain();
        m_pacer.settle(m_givenUpThisWait && held() > 0, Clock::now());
    }
    m_received.clear();
    m_justCounted = false;
    if (stillOurs() && ::tcflush(m_fd, TCIFLUSH) != 0)
        noteFailure(errno);
}

void PosixSerialLine::write(std::string_view text)
{
    awaitLateReply(text);
    m_givenUpThisWait = false;
    m_justCounted = false;
    m_wokeReadable = false;
    m_throttled = false;
    m_measuring = false;
    m_sleptUntil = {};
    m_wanted = 0;
    m_command.assign(text);
    m_pollInterval = m_pacer.pollIntervalOf(m_command);
    // Not a character more once another program has the device: the line is unusable from then.
    const auto deadline = Clock::now() + writeLimit;
    while (!text.empty() && stillOurs()) {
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
    if (const auto expected = m_pacer.expectedReply(m_command, m_writtenAt)) {
        m_reply = Reply::Expected;
        m_expectedAt = *expected;
    } else {
        m_reply = Reply::NotStarted;
        m_measuring = true;
    }
}

void PosixSerialLine::drain()
{
    char chunk[256];
    while (stillOurs()) {
        const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
        if (got > 0) {
            m_received.append(chunk, static_cast<std::size_t>(got));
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
}

int PosixSerialLine::count()
{
    drain();
    if (!usable())
        return 0;
    // The read that follows hands over what this count has just taken from the device.
    m_justCounted = true;
    if (m_wokeReadable) {
        // The device said the reply was complete but it is not (another reader, or a driver
        // that wakes early): pause between the remaining polls instead of spinning.
        m_wokeReadable = false;
        if (held() < m_wakeMinimum)
            m_throttled = true;
    }
    if (m_wanted > 0 && held() >= m_wanted) {
        m_pacer.answered(m_command);
        if (m_measuring)
            noteReplyComplete();
    }
    return held();
}

std::string PosixSerialLine::read()
{
    if (!std::exchange(m_justCounted, false))
        drain();
    if (!stillOurs())
        m_received.clear();
    return std::exchange(m_received, {});
}

long PosixSerialLine::awaitPoll(long next, long last, int minimumCount)
{
    m_justCounted = false;
    m_wanted = minimumCount;
    const long due = nextPoll(next, last, minimumCount);
    if (due >= last && !m_givenUpThisWait) {
        m_pacer.gaveUp(m_command, m_writtenAt);
        m_givenUpThisWait = true;
    }
    return due;
}

long PosixSerialLine::nextPoll(long next, long last, int minimumCount)
{
    if (!stillOurs())
        return last; // a dead line times out at once; the tick timer paces the retries

    const long dueNow = duePoll(Clock::now());
    if (dueNow >= last || held() >= minimumCount)
        return std::max(next, dueNow);

    if (m_throttled) {
        sleepOnDevice(0, std::min(Clock::now() + shortReplyPause, dueTime(last)));
        return !usable() ? last : std::max(next, duePoll(Clock::now()));
    }

    switch (m_reply) {
    case Reply::Expected:
        return sleepToExpectedReply(next, last);
    case Reply::Checked:
        // Later than it was: one slow answer, or a radio that has become slower. The next wait
        // measures afresh; this one, having slept once too short, measures nothing.
        m_pacer.replyLate(m_command, Clock::now());
        if (held() > 0)
            return sleepThroughReply(next, last, minimumCount);
        return waitForFirstCharacter(next, last);
    case Reply::NotStarted:
        return waitForFirstCharacter(next, last);
    case Reply::Arriving:
        return sleepThroughReply(next, last, minimumCount);
    case Reply::Late:
        break;
    }
    return waitForWholeReply(next, last, minimumCount);
}

long PosixSerialLine::sleepToExpectedReply(long next, long last)
{
    // Nothing is watched but a hang-up and an interruption: the characters arriving meanwhile
    // wake no one.
    m_reply = Reply::Checked;
    sleepOnDevice(0, std::min(m_expectedAt, dueTime(last)));
    if (!usable())
        return last;
    return std::max(next, duePoll(Clock::now()));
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
    const int missing = minimumCount - held();
    if (missing > 0) {
        const auto complete = Clock::now() + missing * m_characterTime + arrivalMargin;
        m_sleptUntil = complete;
        sleepOnDevice(0, std::min(complete, dueTime(last)));
        if (!usable())
            return last;
    }
    return std::max(next, duePoll(Clock::now()));
}

long PosixSerialLine::waitForWholeReply(long next, long last, int minimumCount)
{
    // The radio is slower than the line: let the kernel watch the reply grow. It holds only
    // what the count has not taken yet.
    m_sleptUntil = {};
    setMinimumCharacters(minimumCount - held());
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

void PosixSerialLine::awaitLateReply(std::string_view command)
{
    if (command.empty() || command != m_pacer.givenUp())
        return;
    // Asked again at once, the command's late reply would be read as the answer to this one: it
    // is let in, until the line has been quiet for two characters' time once it began, or the
    // time it could come is let pass; then it is thrown away.
    const Clock::time_point limit = m_pacer.givenUpAt() + ReplyPacer::lateReplyLimit;
    const Clock::time_point through = limit + ReplyPacer::lateReplyLimit; // noise ends it too
    setMinimumCharacters(1);
    drain();
    for (int before = -1; held() > before && usable() && Clock::now() < through;) {
        before = held();
        sleepOnDevice(POLLIN, before == 0 ? limit : Clock::now() + 2 * m_characterTime);
        drain();
    }
    m_pacer.settle(held() > 0, Clock::now());
    discardInput();
}

void PosixSerialLine::noteReplyComplete()
{
    m_measuring = false;
    const Clock::time_point now = Clock::now();
    // Sleeping through the reply ended a little after the moment it was due to be whole, as
    // late as this thread was woken; that lateness would come again on the sleep to it.
    const Clock::duration complete =
        (m_sleptUntil != Clock::time_point{} ? std::min(now, m_sleptUntil) : now) - m_writtenAt;
    m_pacer.replyComplete(m_command, complete, now);
}

bool PosixSerialLine::sleepOnDevice(short events, Clock::time_point deadline)
{
    // The wait wakes on the device node's watch as it wakes on the line: another program's open
    // ends it at once, before anything more is read.
    std::array<pollfd, 3> watched{pollfd{m_fd, events, 0}, pollfd{m_interrupt.fd(), POLLIN, 0},
                                  pollfd{m_claim.watchFd(), POLLIN, 0}};
    const pollfd& device = watched[0];
    const pollfd& watch = watched[2];
    for (;;) {
        const auto remaining = std::max(Clock::duration::zero(), deadline - Clock::now());
        const timespec timeout = toTimespec(remaining);
        const int ready = ::ppoll(watched.data(), watched.size(), &timeout, nullptr);
        if (ready < 0 && errno == EINTR)
            continue; // the remaining time is worked out afresh
        if (ready <= 0 || m_interrupt.interrupted())
            return false;
        if ((watch.revents & POLLIN) != 0) {
            // Another's close, or the display's own, is no reason to stop waiting.
            if (m_claim.lookForOthers())
                return false;
            if ((device.revents & (events | POLLHUP | POLLERR | POLLNVAL)) == 0)
                continue;
        }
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
    if (vmin == m_vmin || !stillOurs())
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
