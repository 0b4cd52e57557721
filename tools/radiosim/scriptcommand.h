// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radiostate.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One line of the simulator's script language, the same from a script file, from standard
// input and in the built-in tour. One command a line; "#" starts a comment.
//
//   freq MHZ        frequency of the receiving VFO, e.g. freq 14.070000 or freq 1296.200000
//                   (1 Hz resolution, up to 99999.999999: eleven digits of hertz)
//   freqa MHZ       frequency of VFO A
//   freqb MHZ       frequency of VFO B
//   vfo A|B         which VFO receives
//   mode CODE|NAME  mode code 0-9 or A-Z as an ASCII radio answers it, or a name of the display's
//                   mode table: LSB USB CW FM AM FSK CR-R FSK-R, and the data and PSK modes PSK
//                   PSK-R LSB-D USB-D FM-D AM-D, which each command set answers in its own way
//   silent on|off   stop or resume answering; what arrives meanwhile is thrown away
//   ignore CMD...   leave FR, FA, FB or MD (or all) unanswered, read or set, from now on
//   refuse CMD...   answer "?;" to FR, FA, FB or MD (or all), as a radio without the command does
//   answer CMD...   take FR, FA, FB or MD (or all) again as usual
//   delay MS        answer delay in whole milliseconds before a reply starts
//   delay MS-MS     each reply's delay drawn afresh, uniformly from the range: a radio behind a
//                   network bridge, a Bluetooth link or a slow USB adapter
//   garbage         the next reply goes out as junk of the same length, with no digit in it
//   partial [N]     the next reply goes out cut to N characters (default: all but its ";")
//   wait SECONDS    let the radio run that long before the next line
//   hangup          close the line, so the display sees it die, and exit
//   quit            exit
struct ScriptCommand
{
    enum class Kind {
        Freq,
        FreqA,
        FreqB,
        Vfo,
        Mode,
        Silent,
        Ignore,
        Refuse,
        Answer,
        Delay,
        Garbage,
        Partial,
        Wait,
        Hangup,
        Quit
    };

    // A partial reply of this count keeps everything but the reply's last character.
    static constexpr int allButLast = -1;

    Kind kind = Kind::Quit;
    std::uint64_t hertz = 0;               // freq, freqa, freqb
    Vfo vfo = Vfo::A;                      // vfo
    char mode = '0';                       // mode: the code, Kenwood's for a name
    bool modeNamed = false;                // mode: given by its name, not as a code
    int number = 0;                        // partial character count
    bool on = false;                       // silent
    unsigned commands = 0;                 // ignore, refuse, answer: bit i for displayCommands[i]
    std::chrono::milliseconds duration{0}; // delay (the shortest), wait
    std::chrono::milliseconds longest{0};  // delay: the longest, the shortest unless a range

    bool operator==(const ScriptCommand&) const = default;
};

struct ParsedLine
{
    std::optional<ScriptCommand> command; // empty for a blank or comment line, and on error
    std::string error;                    // why the line was refused; empty when it was taken
};

ParsedLine parseScriptLine(std::string_view line);

// The command as a script line that parses back to the same command, for --verbose.
std::string describe(const ScriptCommand& command);

// "14.070000" -> 14070000 Hz: a decimal number of MHz with at most six decimals, parsed exactly
// so that a frequency on a band edge stays on it. Empty when malformed or above eleven digits.
std::optional<std::uint64_t> parseMegahertz(std::string_view text);
std::string formatMegahertz(std::uint64_t hertz);
