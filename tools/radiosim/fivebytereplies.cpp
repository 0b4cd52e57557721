// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "fivebytereplies.h"

#include "radiopreset.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::size_t blockLength = 5;
constexpr std::size_t opcodeAt = 4;
constexpr std::uint8_t readFrequencyAndMode = 0x03;
constexpr std::uint8_t unknownMode = 0x7F;
constexpr int frequencyBytes = 4;
constexpr std::uint64_t hertzPerUnit = 10;

constexpr std::array<std::pair<char, std::uint8_t>, 13> fiveByteModes{{
    {'1', 0x00}, // LSB
    {'2', 0x01}, // USB
    {'3', 0x02}, // CW
    {'7', 0x03}, // CW-R
    {'5', 0x04}, // AM
    {'4', 0x08}, // FM
    {'6', 0x0A}, // FSK: DIG
    {'9', 0x0A}, // FSK-R: DIG
    {'C', 0x0A}, // LSB-D: DIG
    {'D', 0x0A}, // USB-D: DIG
    {'E', 0x0C}, // FM-D: PKT
    {'W', 0x06}, // WFM, a code of the simulator's own
    {'N', 0x88}, // FM-N, likewise
}};

// The FT-817's opcodes, from its manual's table.
constexpr std::array<std::pair<std::uint8_t, std::string_view>, 22> opcodeNames{{
    {0x00, "LOCK ON"},        {0x80, "LOCK OFF"},        {0x08, "PTT ON"},
    {0x88, "PTT OFF"},        {0x01, "SET FREQUENCY"},   {0x07, "SET MODE"},
    {0x05, "CLAR ON"},        {0x85, "CLAR OFF"},        {0xF5, "CLAR FREQUENCY"},
    {0x81, "VFO A/B"},        {0x02, "SPLIT ON"},        {0x82, "SPLIT OFF"},
    {0x09, "REPEATER SHIFT"}, {0xF9, "REPEATER OFFSET"}, {0x0A, "CTCSS/DCS MODE"},
    {0x0B, "CTCSS TONE"},     {0x0C, "DCS CODE"},        {0x03, "READ FREQUENCY AND MODE"},
    {0xE7, "READ RX STATUS"}, {0xF7, "READ TX STATUS"},  {0x0F, "POWER ON"},
    {0x8F, "POWER OFF"},
}};

} // namespace

std::optional<std::string> fiveByteReply(const RadioState& state, std::string_view block)
{
    if (block.size() != blockLength ||
        static_cast<std::uint8_t>(block[opcodeAt]) != readFrequencyAndMode)
        return std::nullopt;
    std::uint64_t units =
        std::min(state.frequency(state.receiveVfo()), maxHertzIn(2 * frequencyBytes + 1)) /
        hertzPerUnit;
    std::string answer(frequencyBytes, '\0');
    for (int i = frequencyBytes - 1; i >= 0; --i) {
        const auto low = static_cast<std::uint8_t>(units % 10);
        const auto high = static_cast<std::uint8_t>(units / 10 % 10);
        answer[static_cast<std::size_t>(i)] = static_cast<char>(high << 4 | low);
        units /= 100;
    }
    answer += static_cast<char>(fiveByteModeFor(state.mode()));
    return answer;
}

std::uint8_t fiveByteModeFor(char kenwoodCode)
{
    for (const auto& [kenwood, mode] : fiveByteModes) {
        if (kenwood == kenwoodCode)
            return mode;
    }
    return unknownMode;
}

std::string_view fiveByteOpcodeName(std::uint8_t opcode)
{
    for (const auto& [code, name] : opcodeNames) {
        if (code == opcode)
            return name;
    }
    return "unknown";
}
