// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "yaesuset.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::string_view vfoCommand = "VS;";
constexpr std::string_view modeCommand = "MD0;";
// A VFO answer is four characters, "VS", one digit, ";".
constexpr ReplyShape vfoShape{"VS", 4, 4};
// A mode answer is five characters, "MD0", the code, ";".
constexpr ReplyShape modeShape{"MD0", 5, 5, true};
constexpr std::size_t letterCount = 2; // "FA", "VS": where a value starts
constexpr std::size_t modeCodeAt = 3;  // after "MD0"

const ReceiveVfo vfoA{"VFO A", "FA;"};
const ReceiveVfo vfoB{"VFO B", "FB;"};

std::optional<ReceiveVfo> readVfo(SerialLine& line, bool* refused)
{
    const auto reply = AsciiExchange(line, vfoCommand, vfoShape, refused);
    if (!reply)
        return std::nullopt;
    // Only '0' is VFO A: "VS0;" reads VFO A, and any other character reads VFO B.
    return (*reply)[letterCount] == '0' ? vfoA : vfoB;
}

std::optional<double> readFrequency(SerialLine& line, std::string_view command, bool* refused)
{
    const auto reply = AsciiExchange(line, command, yaesuFrequencyShape(command), refused);
    if (!reply)
        return std::nullopt;
    // Every digit between the letters and ";", eight or nine of them. Both operands are exact,
    // so the quotient is the double nearest the decimal MHz, as the Kenwood read gives.
    std::int64_t hertz = 0;
    // From after the two letters to before ";": "FA014070000;" (12 characters) gives "014070000",
    // 14070000 Hz, and 14.07 MHz.
    for (const char c :
         std::string_view(*reply).substr(letterCount, reply->size() - letterCount - 1))
        hertz = hertz * 10 + (c - '0');
    return static_cast<double>(hertz) / 1e6;
}

} // namespace

YaesuSet::YaesuSet(const FoundRadio& radio)
    : m_modeEIsC4fm(std::ranges::find(yaesuC4fmModels, radio.model) != yaesuC4fmModels.end())
{}

ModeReading YaesuSet::modeOf(char code) const
{
    // Checked before the table, so on those models 'E' never reads as PSK.
    if (m_modeEIsC4fm && code == yaesuC4fmMode.code)
        return ModeReading{yaesuC4fmMode.modeText, yaesuC4fmMode.modeClass};
    for (const ModeCode& mode : yaesuModeTable) {
        if (mode.code == code)
            return ModeReading{mode.modeText, mode.modeClass};
    }
    // An unknown code gives empty text and class.
    return ModeReading{};
}

TickAnswers YaesuSet::tick(SerialLine& line, const TickListener& answered)
{
    // vfoA is passed as the VFO shown once "VS;" has been given up, the one "FA;" reads.
    return m_vfoRead.tick(
        answered, vfoA, [&](bool* refused) { return readVfo(line, refused); },
        [&](std::string_view command, bool* refused) {
            return readFrequency(line, command, refused);
        },
        [&](bool* refused) -> std::optional<ModeReading> {
            if (const auto reply = AsciiExchange(line, modeCommand, modeShape, refused))
                return modeOf((*reply)[modeCodeAt]);
            return std::nullopt;
        });
}

std::string_view YaesuSet::unansweredCommand(const TickAnswers& answers) const
{
    return m_vfoRead.unansweredCommand(answers, vfoCommand, modeCommand);
}
