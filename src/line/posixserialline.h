// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "portclaim.h"
#include "replypacer.h"
#include "serialline.h"
#include "waitinterrupt.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <termios.h>

// Port 1 on a POSIX system: a tty device opened raw at 9600 bit/s, 8N1, no flow control. Which
// device that is, the poller decides (PortSearch); the line opens what it is given. The settings
// the device had before are put back when the line closes, so another program that shares the
// device (a GPS daemon, a keyer's terminal) finds it as it left it.
//
// Every operation is non-blocking, so the reply wait alone decides how time passes, and it never
// spins on the receive count. The count reads what has arrived (a read tells how much there is as
// well as FIONREAD would), and the read after it hands that over without asking the device again.
//
// Each wake-up of the waiting thread costs more than anything else an answering radio costs, so
// the wait wakes as few times as it can. Waking for each character (VMIN at the reply's length)
// would cost a task switch per character. Instead the line remembers, for each command, how long
// after it the radio's reply was complete, and sleeps straight to that moment: one wake-up per
// exchange. When it does not know yet (a new command, a re-measurement every few seconds so that
// a radio that became quicker is noticed, a reply that came late), it sleeps until the reply's
// first character arrives, then through the time the rest needs at 9600 bit/s, and only if the
// reply is still short after that until the terminal reports the whole of it (readable only once
// VMIN characters wait).
//
// A radio behind a slow link sometimes answers after the wait has given up; the line then waits
// longer (ReplyPacer). A command is never written again while its own late reply may still come:
// the line waits for that reply, or until it can no longer come, and throws it away, so that it
// cannot be taken for the answer to the command written after it.
//
// A device that goes away while open (USB adapter pulled, pseudo-terminal master closed) makes
// the line lost: from then on the count reads 0, writes go nowhere and every wait ends at once,
// so each exchange is a time-out until the line is closed and opened again.
class PosixSerialLine final : public SerialLine
{
public:
    // `device`: what open() with no argument opens, for programs that know their device.
    // `lockFolder`: where other programs leave UUCP lock files.
    explicit PosixSerialLine(std::string device = {},
                             std::filesystem::path lockFolder = PortClaim::lockFolder);
    ~PosixSerialLine() override;
    PosixSerialLine(const PosixSerialLine&) = delete;
    PosixSerialLine& operator=(const PosixSerialLine&) = delete;

    [[nodiscard]] std::optional<OpenFailure> open(const std::string& device) override;
    // Opens the device given at construction.
    [[nodiscard]] std::optional<OpenFailure> open() { return open(m_defaultDevice); }
    void close() override;
    int checkOpenable(const std::string& device) const override;
    bool configure(const LineSettings& settings) override;
    LineSettings settings() const override { return m_lineSettings; }
    void raiseRts() override;
    std::optional<bool> clearToSend() override;
    void discardInput() override;
    void write(std::string_view text) override;
    int count() override;
    std::string read() override;
    long awaitPoll(long next, long last, int minimumCount) override;

    // Runs between the look whether a device is free and its open (PortClaim::setAfterLook).
    void setAfterLook(std::function<void()> afterLook)
    {
        m_claim.setAfterLook(std::move(afterLook));
    }

    void interruptWaits() override { m_interrupt.interrupt(); }
    void resumeWaits() override { m_interrupt.resume(); }

    bool isOpen() const override { return m_fd >= 0; }
    bool isLost() const override { return m_fd >= 0 && m_dead; }
    std::string device() const override { return m_device; }
    std::optional<DeviceUser> displacedBy() const override
    {
        return m_fd >= 0 ? m_claim.displacedBy() : std::nullopt;
    }

private:
    using Clock = std::chrono::steady_clock;

    // Sleeping through the rest of a reply ends this long after its last character is due.
    static constexpr std::chrono::microseconds arrivalMargin{100};

    // How far the current reply wait has got.
    enum class Reply {
        Expected,   // to sleep to when the reply to this command was complete before
        Checked,    // slept to that moment; if the wait goes on, the reply is late
        NotStarted, // waiting for the reply's first character
        Arriving,   // the first character is in: sleeping through the time the rest needs
        Late,       // slower than the line: waiting until the terminal holds all of it
    };

    bool usable() const
    {
        return m_fd >= 0 && !m_dead && !m_interrupt.interrupted() && !m_claim.displacedBy();
    }
    // usable(), once the watch has been asked whether another program opened the device: every
    // operation on the device asks, so that nothing more is done on it from then on (no flush,
    // no settings, no read, no RTS).
    bool stillOurs()
    {
        if (m_fd >= 0 && !m_dead)
            m_claim.lookForOthers();
        return usable();
    }
    long duePoll(Clock::time_point when) const { return (when - m_writtenAt) / m_pollInterval; }
    Clock::time_point dueTime(long poll) const { return m_writtenAt + poll * m_pollInterval; }
    // Before `command` is written again: lets its late reply come, or the time it could, and
    // throws it away.
    void awaitLateReply(std::string_view command);
    int held() const { return static_cast<int>(m_received.size()); }
    // Reads everything the device holds into m_received.
    void drain();
    // Sleeps on the device until `events` or `deadline`; marks the line dead on a hang-up or
    // device error. Returns true when one of `events` was reported.
    bool sleepOnDevice(short events, Clock::time_point deadline);
    void setMinimumCharacters(int minimumCount);
    // Lowers DTR and RTS together, in one call.
    void lowerControlLines(int fd);
    // Waits, a little at most, until what was written has left the port.
    void drainOutput();
    // The body of awaitPoll: one sleep at most, as far as the state of the reply asks.
    long nextPoll(long next, long last, int minimumCount);
    long sleepToExpectedReply(long next, long last);
    long waitForFirstCharacter(long next, long last);
    long sleepThroughReply(long next, long last, int minimumCount);
    long waitForWholeReply(long next, long last, int minimumCount);
    // The count has found the reply whole: remember when, if this wait was measuring.
    void noteReplyComplete();
    // Marks the line dead when the error says the device has gone away.
    void noteFailure(int error)
    {
        if (meansDeviceGone(error))
            m_dead = true;
    }

    std::string m_defaultDevice;
    std::string m_device; // opened, or last tried
    PortClaim m_claim;
    int m_fd = -1;
    WaitInterrupt m_interrupt; // ends a wait on the device from another thread
    bool m_dead = false;
    termios m_found{};    // the device's settings before open, put back at close
    termios m_settings{}; // as the terminal was set up at open, VMIN aside
    int m_vmin = -1;      // VMIN the terminal was last given; -1 when unknown
    bool m_rtsRaised = false;
    LineSettings m_lineSettings;                              // speed, stop bits, RTS
    std::chrono::nanoseconds m_characterTime = characterTime; // at that speed
    ReplyPacer m_pacer;                                       // of this device

    // Characters read from the device and not yet handed over: the receive buffer is these
    // followed by what the device still holds.
    std::string m_received;
    // The count has just read the device: the read that follows needs no call of its own.
    bool m_justCounted = false;

    // State of the current reply wait, reset by each write.
    std::string m_command;
    Clock::time_point m_writtenAt{};
    Clock::time_point m_expectedAt{}; // when the reply should be whole, for Reply::Expected
    Clock::time_point m_sleptUntil{}; // where sleeping through the reply was to end
    Reply m_reply = Reply::NotStarted;
    bool m_measuring = false; // this wait tells when the reply was complete
    int m_wanted = 0;         // minimumCount of the wait's last call
    int m_wakeMinimum = 0;    // characters the wait that last woke readable was told to expect
    bool m_wokeReadable = false;
    bool m_throttled = false; // readable but short: sleep between polls rather than spin
    std::chrono::microseconds m_pollInterval = ReplyPacer::pollInterval;
    bool m_givenUpThisWait = false; // this wait gave up: what arrives now is its late reply
};
