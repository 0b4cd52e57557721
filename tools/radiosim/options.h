// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radiopreset.h"
#include "scriptcommand.h"
#include "transceiver.h"

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What drives the radio's state while it answers the line.
enum class Driver { Tour, Stdin, Script };

// What the radio does with the modem lines that the display's process emulates (tools/modemlines).
struct ModemLineOptions
{
    std::string folder;       // where the lines' files are; empty: no lines emulated
    bool needsRts = false;    // asserts CTS and answers only while RTS is raised
    bool keysOnLines = false; // transmits while DTR or RTS is raised
};

// The command line:
//   radiosim --link PATH [--radio NAME] [--speed N] [--stop-bits 1|2] [--delay MS[-MS]]
//            [--ignore CMDS] [--refuse CMDS] [--address HEX] [--echo on|off] [--transceive]
//            [--collisions] [--no-data-mode] [--modem-lines DIR [--needs-rts] [--keys-on-lines]]
//            [--tour | --stdin | --script FILE] [--verbose]
//   radiosim --help
struct Options
{
    std::string linkPath;
    // The radio played: the preset of --radio, with what the other options change in it.
    RadioPreset radio = defaultRadio;
    std::chrono::milliseconds delay = defaultAnswerDelay;
    std::chrono::milliseconds longestDelay = defaultAnswerDelay; // above `delay`: a range
    // What the radio is like from power-on, whatever drives it: the "ignore" and "refuse" script
    // commands of --ignore and --refuse, in the order given.
    std::vector<ScriptCommand> powerOn;
    ModemLineOptions lines;
    Driver driver = Driver::Tour;
    std::string scriptPath;
    bool verbose = false;
    bool help = false;
};

struct ParsedOptions
{
    Options options;
    std::string error; // empty when the command line was understood
};

// The arguments after the program name.
ParsedOptions parseOptions(std::span<const std::string_view> arguments);

// The text --help prints.
std::string_view usageText();
