// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "simulator.h"

#include "civreplies.h"
#include "fivebytereplies.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
sigset_t sleepMask; // the mask ppoll() sleeps with: the stop signals let through

constexpr std::array stopSignals{SIGINT, SIGTERM, SIGHUP};

void onStopSignal(int)
{
    stopRequested = 1;
}

void tell(const std::string& text)
{
    std::fprintf(stderr, "radiosim: %s\n", text.c_str());
}

// "38400 bit/s, 2 stop bits"
std::string describeLine(const LineSettings& line)
{
    return std::to_string(line.bitsPerSecond) + " bit/s, " + std::to_string(line.stopBits) +
           (line.stopBits == 1 ? " stop bit" : " stop bits");
}

// A command heard, for a person to read: ASCII as it is, CI-V frames in hexadecimal, five-byte
// blocks also with what their opcode does to the radio ("00 00 00 00 00 LOCK ON").
std::string heardText(Dialect dialect, const std::string& command)
{
    switch (dialect) {
    case Dialect::Kenwood:
    case Dialect::Yaesu:
        break;
    case Dialect::Civ:
        return hexBytes(command);
    case Dialect::FiveByte:
        return hexBytes(command) + ' ' +
               std::string(fiveByteOpcodeName(static_cast<std::uint8_t>(command.back())));
    }
    return command;
}

timespec untilThen(Simulator::Clock::time_point now, Simulator::Clock::time_point then)
{
    const auto left = std::max(then - now, Simulator::Clock::duration::zero());
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{static_cast<time_t>(nanoseconds / 1'000'000'000),
                    static_cast<long>(nanoseconds % 1'000'000'000)};
}

} // namespace

void Simulator::catchStopSignals()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : stopSignals)
        sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &sleepMask);
    for (int signal : stopSignals)
        sigdelset(&sleepMask, signal);

    struct sigaction action
    {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : stopSignals)
        sigaction(signal, &action, nullptr);
    // A reader of "ready" that went away must not kill the radio.
    std::signal(SIGPIPE, SIG_IGN);
}

int Simulator::run()
{
    while (!stopRequested) {
        Clock::time_point now = Clock::now();
        switch (runDueCommands(now)) {
        case Outcome::Finished:
            return 0;
        case Outcome::Failed:
            return 1;
        case Outcome::Running:
            break;
        }
        sendDue(now);

        // The lines' log is watched only with the lines emulated; a negative descriptor is
        // skipped by ppoll().
        std::array<pollfd, 3> watched{{{m_link.master(), POLLIN, 0},
                                       {m_lines ? m_lines->fd() : -1, POLLIN, 0},
                                       {m_readStdin ? STDIN_FILENO : -1, POLLIN, 0}}};
        const std::optional<Clock::time_point> wake = nextWake(now);
        timespec timeout{};
        if (wake)
            timeout = untilThen(now, *wake);
        const int ready =
            ::ppoll(watched.data(), watched.size(), wake ? &timeout : nullptr, &sleepMask);
        if (ready < 0 && errno != EINTR) {
            tell(std::string("ppoll: ") + std::strerror(errno));
            return 1;
        }
        if (ready <= 0)
            continue;

        now = Clock::now();
        if (watched[1].revents != 0)
            followLines();
        if (watched[0].revents != 0 && hearLine(now) == Outcome::Failed)
            return 1;
        if (m_readStdin && watched[2].revents != 0)
            readStdin();
    }
    return 0;
}

Simulator::Outcome Simulator::runDueCommands(Clock::time_point now)
{
    while (const std::optional<ScriptCommand> command = m_runner.next(now)) {
        if (m_verbose)
            tell(describe(*command));
        switch (command->kind) {
        case ScriptCommand::Kind::Hangup:
            m_link.hangup();
            return Outcome::Finished;
        case ScriptCommand::Kind::Quit:
            return Outcome::Finished;
        default:
            if (std::string unasked = m_radio.apply(*command); !unasked.empty()) {
                // A display at other settings than the radio's makes nothing of it.
                if (!hearsLine(m_radio.preset().line, m_link.lineSettings()))
                    unasked = garble(unasked);
                m_output.push(std::move(unasked), now);
            }
        }
    }
    return Outcome::Running;
}

Simulator::Outcome Simulator::hearLine(Clock::time_point now)
{
    char bytes[256];
    const ssize_t got = ::read(m_link.master(), bytes, sizeof bytes);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return Outcome::Running;
    if (got <= 0) {
        // Cannot happen while the terminal end is held open; stop rather than spin on it.
        tell(std::string("the line failed: ") + (got < 0 ? std::strerror(errno) : "end of file"));
        return Outcome::Failed;
    }
    const LineSettings line = m_link.lineSettings();
    LineInput input = m_radio.hearLine({bytes, static_cast<std::size_t>(got)}, line, now);
    if (input.noise) {
        if (m_verbose)
            tell("noise: " + std::to_string(got) + " bytes at " + describeLine(line) +
                 ", the radio listens at " + describeLine(m_radio.preset().line));
        return Outcome::Running;
    }
    m_output.push(std::move(input.echo), now);
    // The display changes its lines before it writes, and the log has the change by then.
    followLines();
    const bool answering = mayAnswer();
    for (Exchange& exchange : input.exchanges) {
        if (m_verbose)
            tell("heard " + heardText(m_radio.preset().dialect, exchange.command) +
                 (answering ? "" : " with RTS low, not answering"));
        if (exchange.reply && answering)
            m_output.push(std::move(*exchange.reply), now + m_radio.answerDelay());
    }
    return Outcome::Running;
}

void Simulator::followLines()
{
    if (!m_lines)
        return;
    for (const ModemLineWatch::Change& change : m_lines->readNew()) {
        const modemlines::Record& record = change.record;
        if (m_verbose)
            tell("lines: " + modemlines::format(record));
        if (!m_lineOptions.keysOnLines || !change.keyingChanged)
            continue;
        if (change.keyed)
            std::printf("TX %lld dtr=%d rts=%d\n", static_cast<long long>(record.at),
                        record.dtr ? 1 : 0, record.rts ? 1 : 0);
        else
            std::printf("RX %lld\n", static_cast<long long>(record.at));
        std::fflush(stdout);
    }
}

bool Simulator::mayAnswer() const
{
    return !m_lineOptions.needsRts || (m_lines && m_lines->history().rts());
}

void Simulator::readStdin()
{
    char text[4096];
    const ssize_t got = ::read(STDIN_FILENO, text, sizeof text);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    std::vector<std::string> errors;
    if (got <= 0) {
        // End of input: the radio stays on the air with what it was told last.
        errors = m_runner.finish();
        m_readStdin = false;
    } else {
        errors = m_runner.feed({text, static_cast<std::size_t>(got)});
    }
    for (const std::string& error : errors)
        tell("stdin " + error);
}

void Simulator::sendDue(Clock::time_point now)
{
    const std::string due = m_output.takeDue(now);
    if (due.empty())
        return;
    // With nobody reading, the terminal's input queue fills and the master refuses more; a
    // radio's characters on an unread line are lost all the same.
    const ssize_t written = ::write(m_link.master(), due.data(), due.size());
    (void)written;
}

std::optional<Simulator::Clock::time_point> Simulator::nextWake(Clock::time_point now) const
{
    const std::optional<Clock::time_point> character = m_output.nextDue();
    const std::optional<Clock::time_point> script = m_runner.wakeAt(now);
    if (character && script)
        return std::min(*character, *script);
    return character ? character : script;
}
