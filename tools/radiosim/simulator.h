// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "modemlinewatch.h"
#include "options.h"
#include "pacedoutput.h"
#include "ptylink.h"
#include "scriptrunner.h"
#include "transceiver.h"

#include <chrono>
#include <optional>
#include <utility>

// The I/O loop: hears commands on the pseudo-terminal when the line is set as the radio's, sends
// the radio's replies paced at its own speed, and carries out the script as its commands fall
// due. It sleeps in ppoll() until a character is due, a wait runs out, input arrives or a stop
// signal comes, so an idle radio costs no CPU.
class Simulator
{
public:
    using Clock = std::chrono::steady_clock;

    // `lines`: the emulated modem lines, when --modem-lines gave them, and `lineOptions` what the
    // radio does with them.
    Simulator(PtyLink& link, Transceiver& radio, ScriptRunner& runner, bool readStdin, bool verbose,
              ModemLineWatch* lines = nullptr, ModemLineOptions lineOptions = {})
        : m_link(link), m_radio(radio), m_runner(runner), m_readStdin(readStdin),
          m_verbose(verbose), m_output(characterTimeAt(radio.preset().line)), m_lines(lines),
          m_lineOptions(std::move(lineOptions))
    {}

    // Blocks SIGINT, SIGTERM and SIGHUP except while the loop sleeps, where they end the run.
    // Call once before the loop starts.
    static void catchStopSignals();

    // Runs until quit, hangup or a stop signal; returns the exit status.
    int run();

private:
    enum class Outcome { Running, Finished, Failed };

    Outcome runDueCommands(Clock::time_point now);
    Outcome hearLine(Clock::time_point now);
    void readStdin();
    // Takes what the log of the lines gained: says when the radio keys or lets go.
    void followLines();
    // An RS-232 radio with hardware handshake sends nothing while the display holds RTS low.
    bool mayAnswer() const;
    void sendDue(Clock::time_point now);
    std::optional<Clock::time_point> nextWake(Clock::time_point now) const;

    PtyLink& m_link;
    Transceiver& m_radio;
    ScriptRunner& m_runner;
    bool m_readStdin;
    bool m_verbose;
    PacedOutput m_output;
    ModemLineWatch* m_lines;
    ModemLineOptions m_lineOptions;
};
