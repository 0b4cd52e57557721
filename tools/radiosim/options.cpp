// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "options.h"

#include "scriptcommand.h"

#include <algorithm>

ParsedOptions parseOptions(std::span<const std::string_view> arguments)
{
    ParsedOptions parsed;
    Options& options = parsed.options;
    int drivers = 0;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool takesValue = argument == "--link" || argument == "--delay" ||
                                argument == "--script" || argument == "--ignore" ||
                                argument == "--refuse";
        if (takesValue && i + 1 == arguments.size()) {
            parsed.error = std::string(argument) + " needs a value";
            return parsed;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--verbose" || argument == "-v") {
            options.verbose = true;
        } else if (argument == "--link") {
            options.linkPath = arguments[++i];
        } else if (argument == "--delay") {
            // The same whole milliseconds as the script's "delay" command takes.
            const ParsedLine line = parseScriptLine("delay " + std::string(arguments[++i]));
            if (!line.command) {
                parsed.error = "--delay needs whole milliseconds, 0 to 60000";
                return parsed;
            }
            options.delay = line.command->duration;
        } else if (argument == "--ignore" || argument == "--refuse") {
            // The script's command of the same name, its commands given with commas: "FA,MD".
            std::string commands(arguments[++i]);
            std::replace(commands.begin(), commands.end(), ',', ' ');
            const ParsedLine line =
                parseScriptLine(std::string(argument.substr(2)) + ' ' + commands);
            if (!line.command) {
                parsed.error = std::string(argument) + " needs FR, FA, FB or MD, or several " +
                               "with commas, or all";
                return parsed;
            }
            options.powerOn.push_back(*line.command);
        } else if (argument == "--tour") {
            options.driver = Driver::Tour;
            ++drivers;
        } else if (argument == "--stdin") {
            options.driver = Driver::Stdin;
            ++drivers;
        } else if (argument == "--script") {
            options.driver = Driver::Script;
            options.scriptPath = arguments[++i];
            ++drivers;
        } else {
            parsed.error = "unknown argument \"" + std::string(argument) + "\"";
            return parsed;
        }
    }
    if (options.help)
        return parsed;
    if (drivers > 1)
        parsed.error = "choose one of --tour, --stdin and --script";
    else if (options.linkPath.empty())
        parsed.error = "--link PATH is required";
    return parsed;
}

std::string_view usageText()
{
    return R"(usage: radiosim --link PATH [--delay MS] [--ignore CMDS] [--refuse CMDS]
                [--tour | --stdin | --script FILE] [--verbose]

A simulated transceiver on a pseudo-terminal. PATH becomes a symbolic link to the terminal's
device, for the display to open as its serial port; an existing symbolic link there is
replaced, anything else is left alone. The link is removed on exit. Once the line is up,
"ready PATH" is printed on standard output.

The radio answers "FR;", "FA;", "FB;" and "MD;" at 9600 bit/s after an answer delay, and takes
"FAnnnnnnnnnnn;", "FBnnnnnnnnnnn;", "FR0;", "FR1;" and "MDn;" (n 0-9, or A-F for the data and
PSK modes) without a reply. Any other command gets "?;". Frequencies have eleven digits of
hertz, so 2 m, 70 cm and 23 cm fit: "FA01296200000;" is 1296.2 MHz.

  --link PATH     where to put the link (required)
  --delay MS      answer delay in milliseconds (default 5)
  --ignore CMDS   leave these commands unanswered from power-on: FR, FA, FB, MD, several
                  with commas (FB,MD), or all
  --refuse CMDS   answer "?;" to these commands from power-on, as a radio without them does
  --tour          walk through the bands, notes and modes, 3 s a stop, for ever (default)
  --stdin         take script lines from standard input
  --script FILE   take script lines from FILE
  --verbose       tell each script command, and each command heard on the line
                  ("heard FA;"), on standard error
  --help          this text

Script lines, one a line, "#" starts a comment:
  freq MHZ | freqa MHZ | freqb MHZ   e.g. freq 14.070000 or freq 1296.2; freq sets the
                                     receiving VFO; up to 99999.999999
  vfo A|B                            which VFO receives
  mode CODE|NAME                     0-9 or A-Z as the radio answers it, or LSB USB CW FM AM
                                     FSK CR-R FSK-R PSK PSK-R LSB-D USB-D FM-D AM-D
  silent on|off                      stop answering, hearing nothing, or answer again
  ignore CMD... | all                leave FR, FA, FB or MD unanswered, read or set
  refuse CMD... | all                answer "?;" to FR, FA, FB or MD
  answer CMD... | all                take them as usual again
  delay MS                           answer delay
  garbage                            next reply is junk of the same length
  partial [N]                        next reply is cut to N characters (default: all but ";")
  wait SECONDS                       let the radio run before the next line
  hangup                             close the line (the display sees it die) and exit
  quit                               exit
At the end of a script or of standard input the radio goes on answering until quit, hangup,
SIGINT or SIGTERM.
)";
}
