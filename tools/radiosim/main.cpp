// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// radiosim: a simulated transceiver on a pseudo-terminal, for trying the display without a
// radio. See usageText() in options.cpp for what it takes.

#include "modemlinewatch.h"
#include "options.h"
#include "ptylink.h"
#include "scriptrunner.h"
#include "simulator.h"
#include "tour.h"
#include "transceiver.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

constexpr int usageError = 2;

// The commands of the chosen driver; false when the script has bad lines.
bool loadDriver(const Options& options, ScriptRunner& runner)
{
    if (options.driver == Driver::Stdin)
        return true;
    std::string text(tourScript());
    std::string origin = "tour";
    if (options.driver == Driver::Script) {
        std::ifstream file(options.scriptPath);
        if (!file) {
            std::cerr << "radiosim: cannot read " << options.scriptPath << '\n';
            return false;
        }
        std::ostringstream contents;
        contents << file.rdbuf();
        text = contents.str();
        origin = options.scriptPath;
    }
    ParsedScript script = parseScript(text);
    for (const std::string& error : script.errors)
        std::cerr << "radiosim: " << origin << ' ' << error << '\n';
    runner.load(std::move(script.commands), options.driver == Driver::Tour);
    return script.errors.empty();
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "radiosim: " << parsed.error << "\n(radiosim --help tells more)\n";
        return usageError;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }

    ScriptRunner runner;
    if (!loadDriver(options, runner))
        return usageError;

    Simulator::catchStopSignals();
    PtyLink link;
    if (const auto failure = link.open(options.linkPath, options.radio.line)) {
        std::cerr << "radiosim: " << *failure << '\n';
        return usageError;
    }
    ModemLineWatch lines;
    if (!options.lines.folder.empty()) {
        if (const auto failure =
                lines.open(options.lines.folder, link.terminalName(), options.lines.needsRts)) {
            std::cerr << "radiosim: " << *failure << '\n';
            return usageError;
        }
    }
    std::printf("ready %s\n", options.linkPath.c_str());
    std::fflush(stdout);

    Transceiver radio(options.radio, options.delay, options.longestDelay);
    for (const ScriptCommand& command : options.powerOn)
        radio.apply(command);
    Simulator simulator(link, radio, runner, options.driver == Driver::Stdin, options.verbose,
                        options.lines.folder.empty() ? nullptr : &lines, options.lines);
    return simulator.run();
}
