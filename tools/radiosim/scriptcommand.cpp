// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "scriptcommand.h"

#include "catexchanges.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

constexpr std::uint64_t maxDelayMilliseconds = 60'000;
constexpr std::uint64_t maxWaitMilliseconds = 86'400'000;
constexpr std::uint64_t maxPartialCount = 99;

using Kind = ScriptCommand::Kind;

struct Keyword
{
    std::string_view word;
    Kind kind;
};

constexpr std::array<Keyword, 15> keywords{{
    {"freq", Kind::Freq},
    {"freqa", Kind::FreqA},
    {"freqb", Kind::FreqB},
    {"vfo", Kind::Vfo},
    {"mode", Kind::Mode},
    {"silent", Kind::Silent},
    {"ignore", Kind::Ignore},
    {"refuse", Kind::Refuse},
    {"answer", Kind::Answer},
    {"delay", Kind::Delay},
    {"garbage", Kind::Garbage},
    {"partial", Kind::Partial},
    {"wait", Kind::Wait},
    {"hangup", Kind::Hangup},
    {"quit", Kind::Quit},
}};

bool sameLetters(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        std::size_t end = at;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
            ++end;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// A non-negative decimal number scaled by 10^places into a whole number, exactly: "2.5" with
// three places is 2500. Empty on anything but digits and one point, or above `limit`.
std::optional<std::uint64_t> parseScaled(std::string_view text, int places, std::uint64_t limit)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || fraction.size() > static_cast<std::size_t>(places))
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : whole) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > limit)
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    for (int place = 0; place < places; ++place) {
        const char c = static_cast<std::size_t>(place) < fraction.size() ? fraction[place] : '0';
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > limit)
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return value;
}

struct ModeWord
{
    char code;
    bool named;
};

// A code as the radio sends it (a digit or a letter, taken in either case) or a name from the
// display's own mode table, which stands for its Kenwood code.
std::optional<ModeWord> parseMode(std::string_view word)
{
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
        return ModeWord{static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))),
                        false};
    for (const ModeCode& mode : modeTable) {
        if (sameLetters(word, mode.modeText))
            return ModeWord{mode.code, true};
    }
    return std::nullopt;
}

std::string modeNames()
{
    std::string names;
    for (const ModeCode& mode : modeTable) {
        if (!names.empty())
            names += ' ';
        names += mode.modeText;
    }
    return names;
}

constexpr unsigned allCommands = (1U << displayCommands.size()) - 1;

// "FA MD" or "all": bit i for displayCommands[i]. Empty on any other word, or on none.
std::optional<unsigned> parseCommands(const std::vector<std::string_view>& words)
{
    unsigned commands = 0;
    for (const std::string_view word : words) {
        const auto named =
            std::find_if(displayCommands.begin(), displayCommands.end(),
                         [&](std::string_view name) { return sameLetters(word, name); });
        if (named != displayCommands.end())
            commands |= 1U << (named - displayCommands.begin());
        else if (sameLetters(word, "all"))
            commands = allCommands;
        else
            return std::nullopt;
    }
    if (commands == 0)
        return std::nullopt;
    return commands;
}

std::string describeCommands(unsigned commands)
{
    if (commands == allCommands)
        return " all";
    std::string text;
    for (std::size_t i = 0; i < displayCommands.size(); ++i) {
        if (commands & (1U << i))
            text += ' ' + std::string(displayCommands[i]);
    }
    return text;
}

std::string formatSeconds(std::chrono::milliseconds duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(duration.count() / 1000),
                  static_cast<long long>(duration.count() % 1000));
    std::string seconds = text;
    while (seconds.back() == '0')
        seconds.pop_back();
    if (seconds.back() == '.')
        seconds.pop_back();
    return seconds;
}

ParsedLine refuse(std::string error)
{
    return ParsedLine{std::nullopt, std::move(error)};
}

// The command of `keyword` from its arguments, or why they do not fit it.
ParsedLine parseArguments(const Keyword& keyword, const std::vector<std::string_view>& arguments)
{
    ScriptCommand command;
    command.kind = keyword.kind;
    const std::string name(keyword.word);
    const std::string_view argument = arguments.empty() ? std::string_view{} : arguments[0];

    switch (keyword.kind) {
    case Kind::Freq:
    case Kind::FreqA:
    case Kind::FreqB: {
        const auto hertz = parseMegahertz(argument);
        if (arguments.size() != 1 || !hertz)
            return refuse(name + " needs one frequency in MHz with at most six decimals, e.g. " +
                          name + " 14.070000");
        command.hertz = *hertz;
        return ParsedLine{command, {}};
    }
    case Kind::Vfo:
        if (arguments.size() != 1 || !(sameLetters(argument, "A") || sameLetters(argument, "B")))
            return refuse("vfo needs A or B");
        command.vfo = sameLetters(argument, "A") ? Vfo::A : Vfo::B;
        return ParsedLine{command, {}};
    case Kind::Mode: {
        const auto mode = parseMode(argument);
        if (arguments.size() != 1 || !mode)
            return refuse("mode needs a code 0-9 or A-Z, or a mode name: " + modeNames());
        command.mode = mode->code;
        command.modeNamed = mode->named;
        return ParsedLine{command, {}};
    }
    case Kind::Ignore:
    case Kind::Refuse:
    case Kind::Answer: {
        const auto commands = parseCommands(arguments);
        if (!commands)
            return refuse(name + " needs one or more of FR FA FB MD, or all");
        command.commands = *commands;
        return ParsedLine{command, {}};
    }
    case Kind::Silent:
        if (arguments.size() != 1 || !(sameLetters(argument, "on") || sameLetters(argument, "off")))
            return refuse("silent needs on or off");
        command.on = sameLetters(argument, "on");
        return ParsedLine{command, {}};
    case Kind::Delay: {
        const std::size_t dash = argument.find('-');
        const auto shortest = parseScaled(argument.substr(0, dash), 0, maxDelayMilliseconds);
        const auto longest = dash == std::string_view::npos
                                 ? shortest
                                 : parseScaled(argument.substr(dash + 1), 0, maxDelayMilliseconds);
        if (arguments.size() != 1 || !shortest || !longest || *longest < *shortest)
            return refuse("delay needs whole milliseconds, 0 to 60000, or a range of them "
                          "such as 5-260");
        command.duration = std::chrono::milliseconds(*shortest);
        command.longest = std::chrono::milliseconds(*longest);
        return ParsedLine{command, {}};
    }
    case Kind::Partial: {
        command.number = ScriptCommand::allButLast;
        if (arguments.empty())
            return ParsedLine{command, {}};
        const auto count = parseScaled(argument, 0, maxPartialCount);
        if (arguments.size() != 1 || !count)
            return refuse("partial takes at most one count of characters, 0 to 99");
        command.number = static_cast<int>(*count);
        return ParsedLine{command, {}};
    }
    case Kind::Wait: {
        const auto milliseconds = parseScaled(argument, 3, maxWaitMilliseconds);
        if (arguments.size() != 1 || !milliseconds)
            return refuse("wait needs seconds, 0 to 86400, with at most three decimals");
        command.duration = std::chrono::milliseconds(*milliseconds);
        return ParsedLine{command, {}};
    }
    case Kind::Garbage:
    case Kind::Hangup:
    case Kind::Quit:
        if (!arguments.empty())
            return refuse(name + " takes no argument");
        return ParsedLine{command, {}};
    }
    return refuse("unhandled command " + name);
}

} // namespace

std::optional<std::uint64_t> parseMegahertz(std::string_view text)
{
    return parseScaled(text, 6, RadioState::maxHertz);
}

std::string formatMegahertz(std::uint64_t hertz)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%06llu",
                  static_cast<unsigned long long>(hertz / 1'000'000),
                  static_cast<unsigned long long>(hertz % 1'000'000));
    return text;
}

ParsedLine parseScriptLine(std::string_view line)
{
    const std::vector<std::string_view> words = splitWords(line.substr(0, line.find('#')));
    if (words.empty())
        return {};
    for (const Keyword& keyword : keywords) {
        if (sameLetters(words[0], keyword.word))
            return parseArguments(keyword, {words.begin() + 1, words.end()});
    }
    return refuse("unknown command \"" + std::string(words[0]) + "\"");
}

std::string describe(const ScriptCommand& command)
{
    const auto keyword = std::find_if(keywords.begin(), keywords.end(),
                                      [&](const Keyword& k) { return k.kind == command.kind; });
    std::string text(keyword->word);
    switch (command.kind) {
    case Kind::Freq:
    case Kind::FreqA:
    case Kind::FreqB:
        return text + ' ' + formatMegahertz(command.hertz);
    case Kind::Vfo:
        return text + (command.vfo == Vfo::A ? " A" : " B");
    case Kind::Mode: {
        // As it was given: a Yaesu radio takes a code as its own and a name as its nearest mode.
        const auto named = std::find_if(modeTable.begin(), modeTable.end(),
                                        [&](const ModeCode& m) { return m.code == command.mode; });
        if (command.modeNamed && named != modeTable.end())
            return text + ' ' + std::string(named->modeText);
        return text + ' ' + command.mode;
    }
    case Kind::Silent:
        return text + (command.on ? " on" : " off");
    case Kind::Ignore:
    case Kind::Refuse:
    case Kind::Answer:
        return text + describeCommands(command.commands);
    case Kind::Delay:
        if (command.longest > command.duration)
            return text + ' ' + std::to_string(command.duration.count()) + '-' +
                   std::to_string(command.longest.count());
        return text + ' ' + std::to_string(command.duration.count());
    case Kind::Partial:
        if (command.number == ScriptCommand::allButLast)
            return text;
        return text + ' ' + std::to_string(command.number);
    case Kind::Wait:
        return text + ' ' + formatSeconds(command.duration);
    case Kind::Garbage:
    case Kind::Hangup:
    case Kind::Quit:
        return text;
    }
    return text;
}
