// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "portsearch.h"
#include "serialline.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <termios.h>

// Port 1 on a POSIX system: a tty device opened raw at 9600 bit/s, 8N1, no flow control. Which
// device that is, is found anew at every open (PortSearch).
//
// Every operation is non-blocking, so the reply wait alone decides how time passes, and it never
// spins on the receive count. It sleeps in the kernel until the reply's first character arrives,
// then sleeps through the time the rest of the reply needs on the line at 9600 bit/s, and only if
// the reply is still short after that waits until the terminal reports the whole of it (it is
// readable only once VMIN characters wait). Waking for each character instead would cost a task
// switch per character, most of what an answering radio costs.
//
// A device that goes away while open (USB adapter pulled, pseudo-terminal master closed) makes
// the line lost: from then on the count reads 0, writes go nowhere and every wait ends at once,
// so each exchange is a time-out until the line is closed and opened again.
class PosixSerialLine final : public SerialLine
{
public:
    explicit PosixSerialLine(PortSearch search);
    // Port 1 on this device alone.
    explicit PosixSerialLine(std::string device)
        : PosixSerialLine(PortSearch::pinned(std::move(device)))
    {}
    ~PosixSerialLine() override;
    PosixSerialLine(const PosixSerialLine&) = delete;
    PosixSerialLine& operator=(const PosixSerialLine&) = delete;

    [[nodiscard]] std::optional<OpenFailure> open() override;
    void close() override;
    void raiseRts() override;
    void discardInput() override;
    void write(std::string_view text) override;
    int count() override;
    std::string read() override;
    long awaitPoll(long next, long last, int minimumCount) override;

    void interruptWaits() override;
    void resumeWaits() override;

    bool isOpen() const override { return m_fd >= 0; }
    bool isLost() const override { return m_fd >= 0 && m_dead; }
    std::string device() const override { return m_device; }

private:
    using Clock = std::chrono::steady_clock;

    // Poll k of a reply wait falls due k x pollInterval after the command was written.
    static constexpr std::chrono::microseconds pollInterval{10};
    // Sleeping through the rest of a reply ends this long after its last character is due.
    static constexpr std::chrono::microseconds arrivalMargin{100};

    // How far the current reply wait has got.
    enum class Reply { NotStarted, Arriving, Late };

    bool usable() const { return m_fd >= 0 && !m_dead && !m_interrupted; }
    long duePoll(Clock::time_point when) const { return (when - m_writtenAt) / pollInterval; }
    Clock::time_point dueTime(long poll) const { return m_writtenAt + poll * pollInterval; }
    // Sleeps on the device until `events` or `deadline`; marks the line dead on a hang-up or
    // device error. Returns true when one of `events` was reported.
    bool sleepOnDevice(short events, Clock::time_point deadline);
    void setMinimumCharacters(int minimumCount);
    long waitForFirstCharacter(long next, long last);
    long sleepThroughReply(long next, long last, int minimumCount);
    long waitForWholeReply(long next, long last, int minimumCount);
    // Marks the line dead when the error says the device has gone away.
    void noteFailure(int error);

    PortSearch m_search;
    std::string m_device; // opened, or last tried
    int m_fd = -1;
    // Wakes a wait sleeping on the device when another thread interrupts it.
    int m_interruptFd = -1;
    std::atomic<bool> m_interrupted = false;
    bool m_dead = false;
    termios m_settings{}; // as the terminal was set up at open, VMIN aside
    int m_vmin = -1;      // VMIN the terminal was last given; -1 when unknown
    bool m_rtsRaised = false;

    // State of the current reply wait, reset by each write.
    Clock::time_point m_writtenAt{};
    Reply m_reply = Reply::NotStarted;
    int m_lastCount = 0;
    int m_wakeMinimum = 0; // minimumCount of the wait that last woke readable
    bool m_wokeReadable = false;
    bool m_throttled = false; // readable but short: sleep between polls rather than spin
};
