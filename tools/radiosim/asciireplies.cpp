// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "asciireplies.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

// The display's Kenwood modes as Yaesu's radios call them. Yaesu has no reverse PSK and no AM
// data mode: PSK and AM stand in.
constexpr std::array<std::pair<char, char>, 14> yaesuModes{{
    {'1', '1'}, // LSB
    {'2', '2'}, // USB
    {'3', '3'}, // CW, CW-U
    {'4', '4'}, // FM
    {'5', '5'}, // AM
    {'6', '6'}, // FSK, RTTY-L
    {'7', '7'}, // CR-R, CW-L
    {'9', '9'}, // FSK-R, RTTY-U
    {'A', 'E'}, // PSK
    {'B', 'E'}, // PSK-R, PSK
    {'C', '8'}, // LSB-D, DATA-L
    {'D', 'C'}, // USB-D, DATA-U
    {'E', 'A'}, // FM-D, DATA-FM
    {'F', '5'}, // AM-D, AM
}};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The codes "MDn;" sets: the classic digits and the letters of the data and PSK modes.
bool isSettableKenwoodMode(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F');
}

// Yaesu's mode characters, 1 (LSB) to F (DATA-FM-N).
bool isSettableYaesuMode(char c)
{
    return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

std::uint64_t decimalValue(std::string_view digits)
{
    std::uint64_t value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

struct Command
{
    std::string_view name;  // the two letters
    std::string_view value; // what stands between them and ";"
};

std::optional<Command> split(std::string_view command)
{
    if (command.size() < 3 || command.back() != ';')
        return std::nullopt;
    return Command{command.substr(0, 2), command.substr(2, command.size() - 3)};
}

// What a command did: `taken` when it fitted, with the answer it gets if any; otherwise the
// caller refuses it.
struct Outcome
{
    bool taken = false;
    std::optional<std::string> reply;
};

constexpr Outcome carriedOut{true, std::nullopt};

// "FA;" and "FB;" read the VFO's frequency; with `digits` digits they set it.
Outcome frequencyCommand(RadioState& state, const Command& command, int digits)
{
    const Vfo vfo = command.name == "FA" ? Vfo::A : Vfo::B;
    if (command.value.empty())
        return {true, frequencyReply(command.name[1], state.frequency(vfo), digits)};
    if (command.value.size() != static_cast<std::size_t>(digits) || !allDigits(command.value))
        return {};
    state.setFrequency(vfo, decimalValue(command.value));
    return carriedOut;
}

// The VFO read and set of both sets: "FR" on Kenwood's, "VS" on Yaesu's.
Outcome vfoCommand(RadioState& state, const Command& command)
{
    if (command.value.empty())
        return {true, std::string(command.name) + (state.receiveVfo() == Vfo::A ? "0;" : "1;")};
    if (command.value != "0" && command.value != "1")
        return {};
    state.setReceiveVfo(command.value == "0" ? Vfo::A : Vfo::B);
    return carriedOut;
}

} // namespace

std::string frequencyReply(char vfoLetter, std::uint64_t hertz, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "F%c%0*llu;", vfoLetter, digits,
                  static_cast<unsigned long long>(std::min(hertz, maxHertzIn(digits))));
    return text;
}

std::optional<char> yaesuModeFor(char kenwoodCode)
{
    for (const auto& [kenwood, yaesu] : yaesuModes) {
        if (kenwood == kenwoodCode)
            return yaesu;
    }
    return std::nullopt;
}

namespace {

// What sets the two ASCII sets apart on the line: the VFO command, and what stands between "MD"
// and the mode character (Yaesu's "0" is the main receiver, the only one these radios have).
struct AsciiDialect
{
    std::string_view vfoCommand;
    std::string_view modeReceiver;
    bool (*settableMode)(char);
};

constexpr AsciiDialect kenwoodDialect{"FR", "", isSettableKenwoodMode};
constexpr AsciiDialect yaesuDialect{"VS", "0", isSettableYaesuMode};

std::optional<std::string> asciiReply(RadioState& state, const RadioPreset& radio,
                                      std::string_view text, const AsciiDialect& dialect)
{
    const std::optional<Command> command = split(text);
    if (!command)
        return std::string(refusal);
    const std::string_view value = command->value;

    if (command->name == "ID" && value.empty())
        return "ID" + std::string(radio.id) + ';';
    if (command->name == "FA" || command->name == "FB") {
        if (const Outcome outcome = frequencyCommand(state, *command, radio.frequencyDigits);
            outcome.taken)
            return outcome.reply;
    } else if (command->name == dialect.vfoCommand && radio.answersVfo) {
        if (const Outcome outcome = vfoCommand(state, *command); outcome.taken)
            return outcome.reply;
    } else if (command->name == "MD" && value.starts_with(dialect.modeReceiver)) {
        const std::string_view mode = value.substr(dialect.modeReceiver.size());
        if (mode.empty())
            return "MD" + std::string(dialect.modeReceiver) + state.mode() + ';';
        if (mode.size() == 1 && dialect.settableMode(mode[0])) {
            state.setMode(mode[0]);
            return std::nullopt;
        }
    }
    return std::string(refusal);
}

// The reads a rig server's Kenwood backend asks when it opens the radio and while it serves it,
// beyond the display's own: power ("PS;", on), auto-information ("AI;", off, and "AI0;" to keep
// it off), the data mode ("DA;") and the 38 characters of "IF;": frequency, step, RIT offset,
// RIT, XIT, memory channel, receiving, mode digit, VFO, scan, split, tone, tone number. None of
// them changes what the display reads.
std::optional<std::string> kenwoodInformation(const RadioState& state, std::string_view command)
{
    // The letter modes are the data modes of the digit modes (C LSB-D, D USB-D, E FM-D, F AM-D)
    // and PSK, which "IF;" gives as USB or LSB with the data mode on.
    constexpr std::array<std::pair<char, char>, 6> letterModes{
        {{'A', '2'}, {'B', '1'}, {'C', '1'}, {'D', '2'}, {'E', '4'}, {'F', '5'}}};
    const char mode = state.mode();
    char modeDigit = mode;
    for (const auto& [letter, digit] : letterModes) {
        if (letter == mode)
            modeDigit = digit;
    }
    const bool dataMode = modeDigit != mode;
    if (command == "PS;")
        return "PS1;";
    if (command == "AI;")
        return "AI0;";
    if (command == "AI0;")
        return std::string(); // taken: the radio tells nothing on its own, as before
    if (command == "DA;")
        return dataMode ? "DA1;" : "DA0;";
    if (command != "IF;")
        return std::nullopt;
    const Vfo vfo = state.receiveVfo();
    char text[48];
    std::snprintf(text, sizeof text, "IF%011llu     +0000000000%c%c000000;",
                  static_cast<unsigned long long>(state.frequency(vfo)), modeDigit,
                  vfo == Vfo::A ? '0' : '1');
    return text;
}

} // namespace

std::optional<std::string> kenwoodReply(RadioState& state, const RadioPreset& radio,
                                        std::string_view text)
{
    if (auto information = kenwoodInformation(state, text))
        return information->empty() ? std::nullopt : std::move(information);
    return asciiReply(state, radio, text, kenwoodDialect);
}

std::optional<std::string> yaesuReply(RadioState& state, const RadioPreset& radio,
                                      std::string_view text)
{
    return asciiReply(state, radio, text, yaesuDialect);
}
