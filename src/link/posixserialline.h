#pragma once

#include "serialline.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Port 1 on a POSIX system: a tty device opened raw at 9600 bit/s, 8N1, no flow control.
//
// Every operation is non-blocking, so the reply wait alone decides how time passes: it does not
// spin on the receive count but sleeps in the kernel until the reply is complete (the terminal
// reports itself readable only once VMIN characters wait) or until the wait's bound falls due.
// The kernel still wakes the sleeping thread briefly for each arriving character to check the
// count, which is most of what an answering radio costs.
//
// A device that goes away while open (USB adapter pulled, pseudo-terminal master closed) makes
// the line dead: from then on the count reads 0, writes go nowhere and every wait ends at once,
// so each exchange is a time-out and the poll timer alone paces the attempts.
class PosixSerialLine final : public SerialLine
{
public:
    explicit PosixSerialLine(std::string device) : m_device(std::move(device)) {}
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

    const std::string& device() const { return m_device; }
    bool isOpen() const { return m_fd >= 0; }

private:
    using Clock = std::chrono::steady_clock;

    // Poll k of a reply wait falls due k x pollInterval after the command was written.
    static constexpr std::chrono::microseconds pollInterval{10};

    bool usable() const { return m_fd >= 0 && !m_dead; }
    long duePoll(Clock::time_point when) const { return (when - m_writtenAt) / pollInterval; }
    Clock::time_point dueTime(long poll) const { return m_writtenAt + poll * pollInterval; }
    // Sleeps on the device until `events` or `deadline`; marks the line dead on a hang-up or
    // device error. Returns true when one of `events` was reported.
    bool sleepOnDevice(short events, Clock::time_point deadline);
    void setMinimumCharacters(int minimumCount);
    // Marks the line dead when the error says the device has gone away.
    void noteFailure(int error);

    std::string m_device;
    int m_fd = -1;
    bool m_dead = false;
    int m_vmin = -1; // VMIN the terminal was last given; -1 when unknown

    // State of the current reply wait, reset by each write.
    Clock::time_point m_writtenAt{};
    int m_wakeMinimum = 0; // minimumCount of the wait that last woke readable
    bool m_wokeReadable = false;
    bool m_throttled = false; // readable but short: sleep between polls rather than spin
};
