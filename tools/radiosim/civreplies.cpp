// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "civreplies.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

using namespace std::string_view_literals;

namespace {

constexpr std::uint8_t broadcast = 0x00; // every radio takes it, and hears transceive on it
constexpr char preamble = '\xFE';
constexpr char frameEnd = '\xFD';
constexpr char ng = '\xFA';
constexpr char okCode = '\xFB';
constexpr char collisionNotice = '\xFC';
constexpr std::string_view jammerCode = "\xFC\xFC\xFC"sv;

// FE FE to from command FD: the shortest frame that asks anything.
constexpr std::size_t shortestFrame = 6;
constexpr std::size_t toAt = 2;
constexpr std::size_t fromAt = 3;
constexpr std::size_t commandAt = 4;
constexpr int frequencyBytes = 5;

constexpr std::string_view readId = "\x19\x00"sv;
constexpr std::string_view readFrequency = "\x03"sv;
constexpr std::string_view readMode = "\x04"sv;
constexpr std::string_view readDataMode = "\x1A\x06"sv;
constexpr std::string_view readMainSub = "\x07\xD2"sv;
constexpr char frequencyReport = '\x00';
constexpr char modeReport = '\x01';

// The display's Kenwood modes as CI-V modes. The data modes are their voice mode with D1.
constexpr std::array<std::pair<char, CivModeBytes>, 14> civModes{{
    {'1', {0x00, 0, 1}}, // LSB
    {'2', {0x01, 0, 1}}, // USB
    {'3', {0x03, 0, 1}}, // CW
    {'4', {0x05, 0, 1}}, // FM
    {'5', {0x02, 0, 1}}, // AM
    {'6', {0x04, 0, 1}}, // FSK, RTTY
    {'7', {0x07, 0, 1}}, // CR-R, CW-R
    {'9', {0x08, 0, 1}}, // FSK-R, RTTY-R
    {'A', {0x12, 0, 1}}, // PSK
    {'B', {0x13, 0, 1}}, // PSK-R
    {'C', {0x00, 1, 1}}, // LSB-D
    {'D', {0x01, 1, 1}}, // USB-D
    {'E', {0x05, 1, 1}}, // FM-D
    {'F', {0x02, 1, 1}}, // AM-D
}};

std::uint8_t byteAt(std::string_view frame, std::size_t at)
{
    return static_cast<std::uint8_t>(frame[at]);
}

// The command, its sub command and data: what stands between the addresses and FD.
std::string_view bodyOf(std::string_view frame)
{
    return frame.substr(commandAt, frame.size() - commandAt - 1);
}

std::string bytes(std::initializer_list<std::uint8_t> values)
{
    std::string text;
    for (const std::uint8_t value : values)
        text += static_cast<char>(value);
    return text;
}

std::string answerTo(const RadioPreset& radio, std::string_view frame, std::string_view payload)
{
    return civFrame(byteAt(frame, fromAt), radio.civAddress, payload);
}

} // namespace

std::string civFrame(std::uint8_t to, std::uint8_t from, std::string_view payload)
{
    std::string frame{preamble, preamble, static_cast<char>(to), static_cast<char>(from)};
    frame += payload;
    frame += frameEnd;
    return frame;
}

std::string civFrequency(std::uint64_t hertz)
{
    hertz = std::min(hertz, maxHertzIn(2 * frequencyBytes));
    std::string bcd;
    for (int i = 0; i < frequencyBytes; ++i) {
        const auto low = static_cast<std::uint8_t>(hertz % 10);
        const auto high = static_cast<std::uint8_t>(hertz / 10 % 10);
        bcd += static_cast<char>(high << 4 | low);
        hertz /= 100;
    }
    return bcd;
}

bool civForRadio(const RadioPreset& radio, std::string_view frame)
{
    if (frame.size() < shortestFrame)
        return false;
    const std::uint8_t to = byteAt(frame, toAt);
    return (to == radio.civAddress || to == broadcast) && byteAt(frame, fromAt) != radio.civAddress;
}

std::string civReply(const RadioState& state, const RadioPreset& radio, std::string_view frame)
{
    const std::string_view body = bodyOf(frame);
    const CivModeBytes mode = state.civMode();
    if (body == readId)
        return answerTo(radio, frame, std::string(readId) + static_cast<char>(radio.civAddress));
    if (body == readFrequency)
        return answerTo(radio, frame,
                        std::string(readFrequency) +
                            civFrequency(state.frequency(state.receiveVfo())));
    if (body == readMode)
        return answerTo(radio, frame, std::string(readMode) + bytes({mode.mode, mode.filter}));
    // Partial CI-V: a read answered with nothing at all, or with a bare OK and no value.
    if (body == readDataMode && radio.silentDataMode)
        return {};
    if (body == readMainSub && radio.dualReceiver && radio.okToMainSub)
        return answerTo(radio, frame, std::string(1, okCode));
    if (body == readDataMode && radio.dataModes) {
        // With the data mode off the filter byte is 00.
        const std::uint8_t filter = mode.data == 0 ? 0 : mode.filter;
        return answerTo(radio, frame, std::string(readDataMode) + bytes({mode.data, filter}));
    }
    if (body == readMainSub && radio.dualReceiver) {
        const std::uint8_t sub = state.receiveVfo() == Vfo::B ? 1 : 0;
        return answerTo(radio, frame, std::string(readMainSub) + bytes({sub}));
    }
    return civRefusal(radio, frame);
}

std::string civRefusal(const RadioPreset& radio, std::string_view frame)
{
    return answerTo(radio, frame, std::string(1, ng));
}

std::string civCollided(const RadioPreset& radio, std::string_view frame, std::string_view reply,
                        bool jammed)
{
    if (jammed)
        return std::string(reply.substr(0, reply.size() / 2)) + std::string(jammerCode);
    return answerTo(radio, frame, std::string(1, collisionNotice));
}

std::string civFrequencyReport(const RadioPreset& radio, std::uint64_t hertz)
{
    return civFrame(broadcast, radio.civAddress, frequencyReport + civFrequency(hertz));
}

std::string civModeReport(const RadioPreset& radio, CivModeBytes mode)
{
    return civFrame(broadcast, radio.civAddress, modeReport + bytes({mode.mode, mode.filter}));
}

std::string_view civDisplayCommand(std::string_view frame)
{
    if (frame.size() < shortestFrame)
        return {};
    const std::string_view body = bodyOf(frame);
    if (body == readFrequency)
        return "FA";
    if (body == readMode || body == readDataMode)
        return "MD";
    if (body == readMainSub)
        return "FR";
    return {};
}

std::optional<CivModeBytes> civModeFor(char kenwoodCode)
{
    for (const auto& [kenwood, mode] : civModes) {
        if (kenwood == kenwoodCode)
            return mode;
    }
    return std::nullopt;
}

std::string hexBytes(std::string_view text)
{
    std::string hex;
    for (const char c : text) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(c)));
        if (!hex.empty())
            hex += ' ';
        hex += digits;
    }
    return hex;
}
