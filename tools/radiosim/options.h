// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "transceiver.h"

#include <chrono>
#include <span>
#include <string>
#include <string_view>

// What drives the radio's state while it answers the line.
enum class Driver { Tour, Stdin, Script };

// The command line:
//   radiosim --link PATH [--delay MS] [--tour | --stdin | --script FILE] [--verbose]
//   radiosim --help
struct Options
{
    std::string linkPath;
    std::chrono::milliseconds delay = defaultAnswerDelay;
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
