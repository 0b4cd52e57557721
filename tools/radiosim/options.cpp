// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "options.h"

#include "scriptcommand.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace {

constexpr std::array<std::string_view, 11> optionsWithValue{
    "--link",  "--delay",     "--script",  "--ignore", "--refuse",      "--radio",
    "--speed", "--stop-bits", "--address", "--echo",   "--modem-lines",
};

// What the command line changes in the preset, once all of it is read.
struct RadioChanges
{
    std::string_view name;
    std::optional<int> speed;
    std::optional<int> stopBits;
    std::optional<std::uint8_t> address;
    std::optional<bool> echo;
    bool transceive = false;
    bool collisions = false;
    bool noDataMode = false;
    bool okToMainSub = false;
    bool silentDataMode = false;
    bool keepIncomplete = false;
    std::string_view civOnly;      // the first option given that only a CI-V radio takes
    std::string_view fiveByteOnly; // the first option given that only a five-byte radio takes
};

std::optional<int> parseNumber(std::string_view text, int base = 10)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

// A CI-V address in hexadecimal, "94" or "0x94": 01 to DF, as Icom's radios take. 00 is all
// radios and E0 upwards belong to the controllers and the frame bytes.
std::optional<std::uint8_t> parseAddress(std::string_view text)
{
    constexpr int highestAddress = 0xDF;
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    const std::optional<int> value = parseNumber(text, 16);
    if (!value || *value < 1 || *value > highestAddress)
        return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::string speedList()
{
    std::string list;
    for (const int speed : lineSpeeds)
        list += (list.empty() ? "" : " ") + std::to_string(speed);
    return list;
}

// The preset named, changed as the command line says; the error text when it cannot be.
std::string resolveRadio(const RadioChanges& changes, RadioPreset& radio)
{
    if (!changes.name.empty()) {
        const RadioPreset* preset = findPreset(changes.name);
        if (!preset)
            return "--radio needs one of " + presetNames();
        radio = *preset;
    }
    if (!changes.civOnly.empty() && radio.dialect != Dialect::Civ)
        return std::string(changes.civOnly) +
               " is for the CI-V radios: " + presetNames(Dialect::Civ);
    if (!changes.fiveByteOnly.empty() && radio.dialect != Dialect::FiveByte)
        return std::string(changes.fiveByteOnly) +
               " is for the five-byte radios: " + presetNames(Dialect::FiveByte);
    if (changes.speed)
        radio.line.bitsPerSecond = *changes.speed;
    if (changes.stopBits)
        radio.line.stopBits = *changes.stopBits;
    if (changes.address)
        radio.civAddress = *changes.address;
    if (changes.echo)
        radio.echo = *changes.echo;
    radio.transceive = radio.transceive || changes.transceive;
    radio.collisions = radio.collisions || changes.collisions;
    radio.dataModes = radio.dataModes && !changes.noDataMode;
    radio.okToMainSub = radio.okToMainSub || changes.okToMainSub;
    radio.silentDataMode = radio.silentDataMode || changes.silentDataMode;
    radio.dropsIncomplete = radio.dropsIncomplete && !changes.keepIncomplete;
    return {};
}

} // namespace

ParsedOptions parseOptions(std::span<const std::string_view> arguments)
{
    ParsedOptions parsed;
    Options& options = parsed.options;
    RadioChanges changes;
    int drivers = 0;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool takesValue = std::find(optionsWithValue.begin(), optionsWithValue.end(),
                                          argument) != optionsWithValue.end();
        if (takesValue && i + 1 == arguments.size()) {
            parsed.error = std::string(argument) + " needs a value";
            return parsed;
        }
        const bool civOnly = argument == "--address" || argument == "--echo" ||
                             argument == "--transceive" || argument == "--collisions" ||
                             argument == "--no-data-mode" || argument == "--ok-main-sub" ||
                             argument == "--silent-data-mode";
        if (civOnly && changes.civOnly.empty())
            changes.civOnly = argument;
        if (argument == "--keep-incomplete" && changes.fiveByteOnly.empty())
            changes.fiveByteOnly = argument;

        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--verbose" || argument == "-v") {
            options.verbose = true;
        } else if (argument == "--link") {
            options.linkPath = arguments[++i];
        } else if (argument == "--radio") {
            changes.name = arguments[++i];
        } else if (argument == "--speed") {
            changes.speed = parseNumber(arguments[++i]);
            if (std::find(lineSpeeds.begin(), lineSpeeds.end(), changes.speed.value_or(0)) ==
                lineSpeeds.end()) {
                parsed.error = "--speed needs one of " + speedList();
                return parsed;
            }
        } else if (argument == "--stop-bits") {
            changes.stopBits = parseNumber(arguments[++i]);
            if (changes.stopBits != 1 && changes.stopBits != 2) {
                parsed.error = "--stop-bits needs 1 or 2";
                return parsed;
            }
        } else if (argument == "--address") {
            changes.address = parseAddress(arguments[++i]);
            if (!changes.address) {
                parsed.error = "--address needs a CI-V address in hexadecimal, 01 to DF";
                return parsed;
            }
        } else if (argument == "--echo") {
            const std::string_view value = arguments[++i];
            if (value != "on" && value != "off") {
                parsed.error = "--echo needs on or off";
                return parsed;
            }
            changes.echo = value == "on";
        } else if (argument == "--transceive") {
            changes.transceive = true;
        } else if (argument == "--collisions") {
            changes.collisions = true;
        } else if (argument == "--no-data-mode") {
            changes.noDataMode = true;
        } else if (argument == "--ok-main-sub") {
            changes.okToMainSub = true;
        } else if (argument == "--silent-data-mode") {
            changes.silentDataMode = true;
        } else if (argument == "--keep-incomplete") {
            changes.keepIncomplete = true;
        } else if (argument == "--modem-lines") {
            options.lines.folder = arguments[++i];
        } else if (argument == "--needs-rts") {
            options.lines.needsRts = true;
        } else if (argument == "--keys-on-lines") {
            options.lines.keysOnLines = true;
        } else if (argument == "--delay") {
            // The same whole milliseconds as the script's "delay" command takes.
            const ParsedLine line = parseScriptLine("delay " + std::string(arguments[++i]));
            if (!line.command) {
                parsed.error = "--delay needs whole milliseconds, 0 to 60000, or a range";
                return parsed;
            }
            options.delay = line.command->duration;
            options.longestDelay = line.command->longest;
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
    else if ((options.lines.needsRts || options.lines.keysOnLines) && options.lines.folder.empty())
        parsed.error = std::string(options.lines.needsRts ? "--needs-rts" : "--keys-on-lines") +
                       " needs --modem-lines DIR";
    else
        parsed.error = resolveRadio(changes, options.radio);
    return parsed;
}

std::string_view usageText()
{
    return R"(usage: radiosim --link PATH [--radio NAME] [--speed N] [--stop-bits 1|2]
                [--delay MS[-MS]] [--ignore CMDS] [--refuse CMDS] [--address HEX] [--echo on|off]
                [--transceive] [--collisions] [--no-data-mode] [--ok-main-sub]
                [--silent-data-mode] [--keep-incomplete]
                [--modem-lines DIR [--needs-rts] [--keys-on-lines]]
                [--tour | --stdin | --script FILE] [--verbose]

A simulated transceiver on a pseudo-terminal. PATH becomes a symbolic link to the terminal's
device, for the display to open as its serial port; an existing symbolic link there is
replaced, anything else is left alone. The link is removed on exit. Once the line is up,
"ready PATH" is printed on standard output.

The radio hears only a line set to its speed, and to two stop bits if it wants two (one that
wants one takes either); at other settings it hears noise and stays silent. It answers after
an answer delay, at its own speed. Without --radio it is a Kenwood-set radio at 9600 8N1:

  It answers "ID;", "FR;", "FA;", "FB;" and "MD;", and takes "FAnnnnnnnnnnn;",
  "FBnnnnnnnnnnn;", "FR0;", "FR1;" and "MDn;" (n 0-9, or A-F for the data and PSK modes)
  without a reply. Any other command gets "?;". Frequencies have eleven digits of hertz, so
  2 m, 70 cm and 23 cm fit: "FA01296200000;" is 1296.2 MHz.

--radio plays another radio, with its makers' factory settings:

  ts590sg  Kenwood set, ID 023, 115200 8N1
  ts480    Kenwood set, ID 020, 9600 8N1 (the default)
  trusdx   Kenwood set, ID 020, 38400 8N1, answers "?;" to "FR;"
  ft991a   Yaesu set, ID 0670, 38400 8N2, nine digits, answers "?;" to "VS;"
  ft710    Yaesu set, ID 0800, 38400 8N2, nine digits
  ft950    Yaesu set, ID 0310, 4800 8N2, eight digits
  ic7300   CI-V, address 94, 115200 8N1, echo on
  ic705    CI-V, address A4, 19200 8N1, echo off
  ic7610   CI-V, address 98, 19200 8N1, echo on, two receivers
  ft817    Yaesu five-byte set, 4800 8N2
  ft857    Yaesu five-byte set, 4800 8N2
  ft897    Yaesu five-byte set, 4800 8N2

  A Yaesu-set radio answers "ID;", "VS;" ("VS0;" or "VS1;"), "FA;" and "FB;" (eight or nine
  digits of hertz) and "MD0;" ("MD0" and 1-9 or A-F: 1 LSB, 2 USB, 3 CW-U, 4 FM, 5 AM,
  6 RTTY-L, 7 CW-L, 8 DATA-L, 9 RTTY-U, A DATA-FM, B FM-N, C DATA-U, D AM-N, E C4FM or PSK,
  F DATA-FM-N), takes "VSn;", "FA" or "FB" with its digits and "MD0n;" without a reply, and
  answers "?;" to anything else, "FR;" included.

  A CI-V radio takes frames FE FE <to> <from> <command> [data] FD to its address or to 00,
  and answers to the sender: the ID read 19 00 with its address, the frequency read 03 with
  five bytes of BCD, least significant first, the mode read 04 with mode and filter, the data
  mode read 1A 06 with data mode and filter, on a radio with two receivers the main/sub read
  07 D2 with 00 or 01, and NG (FA) to anything else. Bytes outside a frame, ASCII commands
  among them, go unheard.

  A five-byte radio takes every five bytes it hears as one command, four parameters and the
  opcode last, and answers only the read of frequency and mode (opcode 03): four bytes of BCD,
  tens of hertz, most significant first, then the mode (00 LSB, 01 USB, 02 CW, 03 CW-R, 04 AM,
  06 WFM, 08 FM, 0A DIG, 0C PKT, 88 FM-N). It drops a block left incomplete for 200 ms.

  --speed N       the radio's speed: 4800, 9600, 19200, 38400, 57600 or 115200
  --stop-bits 1|2 the stop bits the radio wants
  --address HEX   a CI-V radio's address, 01 to DF, e.g. 94
  --echo on|off   whether a CI-V radio sends every byte it hears straight back, as the jack's
                  single wire does and the USB port does with echo turned on
  --transceive    a CI-V radio tells every change of frequency or mode on its own, to 00
  --collisions    every 20th answer of a CI-V radio is lost to another station: the
                  collision notice FE FE E0 <address> FC FD, or every other time the answer
                  cut short by the jammer code FC FC FC
  --no-data-mode  a CI-V radio without data modes: NG to the data mode read
  --ok-main-sub   a CI-V radio with two receivers answers the main/sub read with a bare OK
  --silent-data-mode
                  a CI-V radio never answers the data mode read, as partial CI-V does
  --keep-incomplete
                  a five-byte radio keeps a block begun however long its next byte takes

  --modem-lines DIR
                  DTR, RTS and CTS, which a pseudo-terminal lacks, emulated in the display's
                  process by the modemlines library preloaded there with DIAL_MODEM_LINES=DIR:
                  the radio names its terminal in DIR/terminal, asserts CTS or not in DIR/cts
                  and follows the display's DTR and RTS in DIR/lines.log
  --needs-rts     the radio asserts CTS and answers only while RTS is raised, as an RS-232
                  radio with hardware handshake does (Kenwood's, Yaesu's with CAT RTS on)
  --keys-on-lines the radio transmits while DTR or RTS is raised, counted from the display's
                  first call after it opened the line (the raise inside open() is the
                  kernel's): "TX <ns> dtr=D rts=R" on standard output when it keys, "RX <ns>"
                  when both fall, <ns> the CLOCK_MONOTONIC time of the change

  --link PATH     where to put the link (required)
  --delay MS      answer delay in milliseconds (default 5); MS-MS draws each reply's
                  delay afresh from the range, as on a slow link (5-260)
  --ignore CMDS   leave these commands unanswered from power-on: FR, FA, FB, MD, several
                  with commas (FB,MD), or all; on a Yaesu-set radio FR stands for "VS;", on
                  a CI-V radio FA for the frequency read, MD for the mode and data mode reads
                  and FR for the main/sub read, on a five-byte radio FA for its read
  --refuse CMDS   answer "?;" (NG on CI-V) to these commands from power-on, as a radio
                  without them does
  --tour          walk through the bands, notes and modes, 3 s a stop, for ever (default)
  --stdin         take script lines from standard input
  --script FILE   take script lines from FILE
  --verbose       tell each script command, each command heard on the line ("heard FA;",
                  "heard FE FE 94 E0 03 FD", "heard F7 F7 F7 F7 03 READ FREQUENCY AND MODE"), noise
                  at the wrong settings and each record of the emulated lines, on standard error
  --help          this text

Script lines, one a line, "#" starts a comment:
  freq MHZ | freqa MHZ | freqb MHZ   e.g. freq 14.070000 or freq 1296.2; freq sets the
                                     receiving VFO; up to 99999.999999, and up to what the
                                     radio's answers carry
  vfo A|B                            which VFO receives (main or sub on a CI-V radio)
  mode CODE|NAME                     a code 0-9 or A-Z as an ASCII radio answers it, or LSB
                                     USB CW FM AM FSK CR-R FSK-R PSK PSK-R LSB-D USB-D FM-D
                                     AM-D; a Yaesu-set radio takes a name as its nearest
                                     mode (USB-D is DATA-U), a CI-V radio a code or a name
                                     as the Kenwood mode (USB-D is USB with data mode D1)
  silent on|off                      stop answering, hearing nothing, or answer again
  ignore CMD... | all                leave FR, FA, FB or MD unanswered, read or set
  refuse CMD... | all                answer "?;" to FR, FA, FB or MD
  answer CMD... | all                take them as usual again
  delay MS | MS-MS                   answer delay, or each reply's drawn from the range
  garbage                            next reply is junk of the same length
  partial [N]                        next reply is cut to N characters (default: all but ";")
  wait SECONDS                       let the radio run before the next line
  hangup                             close the line (the display sees it die) and exit
  quit                               exit
At the end of a script or of standard input the radio goes on answering until quit, hangup,
SIGINT or SIGTERM.
)";
}
