// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "civframe.h"

#include <algorithm>

namespace {

// Two addresses and the command byte: a frame with less says nothing.
constexpr std::size_t shortestBody = 3;
// A memory channel's contents, the longest answer a radio gives, stay well inside this; anything
// longer is noise that happened to start with a preamble.
constexpr std::size_t longestBody = 64;
constexpr std::size_t preambleLength = 2;

// Frequency data: four bytes on the oldest radios, five on most, six above 5.85 GHz.
constexpr std::size_t fewestFrequencyBytes = 4;
constexpr std::size_t mostFrequencyBytes = 6;
constexpr int largestDigit = 9;
constexpr std::int64_t digitPairWeight = 100;

std::uint8_t byteOf(char c)
{
    return static_cast<std::uint8_t>(c);
}

char charOf(std::uint8_t byte)
{
    return static_cast<char>(byte);
}

} // namespace

std::string civCommandFrame(std::uint8_t radio, const CivCommand& command)
{
    std::string frame{charOf(civPreamble), charOf(civPreamble), charOf(radio),
                      charOf(civController), charOf(command.code)};
    if (command.sub)
        frame += charOf(*command.sub);
    frame += charOf(civEndOfMessage);
    return frame;
}

CivFrame civSentFrame(std::uint8_t radio, const CivCommand& command)
{
    CivFrame frame{radio, civController, command.code, {}};
    if (command.sub)
        frame.data += charOf(*command.sub);
    return frame;
}

void CivFrameReader::restart()
{
    m_preambleBytes = 0;
    m_body.clear();
}

std::vector<CivFrame> CivFrameReader::read(std::string_view bytes)
{
    std::vector<CivFrame> frames;
    for (const char c : bytes) {
        const std::uint8_t byte = byteOf(c);
        if (byte == civPreamble) {
            // Inside a frame a preamble means the frame was cut short: the radio started over,
            // and what came before is lost. More than two in a row are still one preamble.
            if (!m_body.empty())
                restart();
            m_preambleBytes = std::min(m_preambleBytes + 1, preambleLength);
            continue;
        }
        if (m_preambleBytes < preambleLength) {
            restart(); // a stray byte outside any frame
            continue;
        }
        if (byte == civEndOfMessage) {
            if (m_body.size() >= shortestBody) {
                frames.push_back(CivFrame{byteOf(m_body[0]), byteOf(m_body[1]), byteOf(m_body[2]),
                                          m_body.substr(shortestBody)});
            }
            restart();
            continue;
        }
        if (byte == civCollision || m_body.size() >= longestBody) {
            restart();
            continue;
        }
        m_body += c;
    }
    return frames;
}

std::optional<std::int64_t> civFrequencyHertz(std::string_view data)
{
    if (data.size() < fewestFrequencyBytes || data.size() > mostFrequencyBytes)
        return std::nullopt;
    std::int64_t hertz = 0;
    // The most significant pair comes last, so the digits are gathered from the end.
    for (auto pair = data.rbegin(); pair != data.rend(); ++pair) {
        const int tens = byteOf(*pair) >> 4;
        const int units = byteOf(*pair) & 0x0F;
        if (tens > largestDigit || units > largestDigit)
            return std::nullopt;
        hertz = hertz * digitPairWeight + tens * 10 + units;
    }
    return hertz;
}
