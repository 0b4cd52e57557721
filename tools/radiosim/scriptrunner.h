// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "scriptcommand.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ParsedScript
{
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors; // "line N: why", one for every refused line
};

// Every line of a script text, numbered from 1.
ParsedScript parseScript(std::string_view text);

// Hands out script commands as their time comes. The commands come either all at once (a
// script file, the tour) or a line at a time from standard input; a "wait" holds back the
// commands after it, while the radio goes on answering.
class ScriptRunner
{
public:
    using Clock = std::chrono::steady_clock;

    // A whole script. With `loop` it starts over at its end, as the tour does; a script without
    // a wait of some length would then never let the radio answer, so it runs once instead.
    void load(std::vector<ScriptCommand> commands, bool loop);

    // Text as it comes from standard input, in pieces of any size. Each complete line is parsed
    // and queued behind what is still waiting; returns "line N: why" for every refused line.
    std::vector<std::string> feed(std::string_view text);
    // End of input: a last line without its line end counts as well.
    std::vector<std::string> finish();

    // The next command due at `now`, or nothing. A wait is handed out too, so that it can be
    // told, and from then on holds back the commands after it until it has run out.
    std::optional<ScriptCommand> next(Clock::time_point now);

    // When next() may have something again: the end of the running wait, or now when commands
    // are queued; empty when nothing is queued and only new input can bring more.
    std::optional<Clock::time_point> wakeAt(Clock::time_point now) const;

private:
    std::vector<std::string> takeLine(std::string_view line);

    std::vector<ScriptCommand> m_commands;
    std::size_t m_next = 0;
    bool m_loop = false;
    std::optional<Clock::time_point> m_waitUntil;
    std::string m_unfinishedLine;
    int m_lineNumber = 0;
};
