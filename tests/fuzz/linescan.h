// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The radio's answers as they stand in what one exchange could read, found by plain scanning and
// not by the readers under test, so that a reader that takes too much, too little or the wrong
// bytes shows up against them. Each scan finds every answer that could be read, and more: a
// reading none of them holds cannot have come from the line.

// The values of every "<letters><value>;" in `text` whose value is `fewest` to `most` characters,
// each a digit, or with `printable` any printable character but ";".
inline std::vector<std::string_view> asciiValues(std::string_view text, std::string_view letters,
                                                 std::size_t fewest, std::size_t most,
                                                 bool printable = false)
{
    const auto fits = [printable](char c) {
        return (c >= '0' && c <= '9') || (printable && c >= ' ' && c <= '~' && c != ';');
    };
    std::vector<std::string_view> values;
    for (std::size_t at = text.find(letters); at != std::string_view::npos;
         at = text.find(letters, at + 1)) {
        const std::size_t from = at + letters.size();
        std::size_t end = from;
        while (end < text.size() && end - from <= most && fits(text[end]))
            ++end;
        const std::size_t length = end - from;
        if (end < text.size() && text[end] == ';' && length >= fewest && length <= most)
            values.push_back(text.substr(from, length));
    }
    return values;
}

inline bool holdsRefusal(std::string_view text)
{
    return text.find("?;") != std::string_view::npos;
}

// Bytes as hex pairs, for saying which frame went wrong.
inline std::string hexOf(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        text += {digits[byte >> 4], digits[byte & 0x0F], ' '};
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

// A CI-V frame as it may stand on the line: after two preamble bytes, every byte up to the
// first end byte. Addresses and command as in civframe.h, `data` whatever follows the command.
struct SeenFrame
{
    std::uint8_t to = 0;
    std::uint8_t from = 0;
    std::uint8_t code = 0;
    std::string data;

    // Whether this is `from`'s answer to the display with this command and, where given, this
    // first data byte.
    bool answers(std::uint8_t radio, std::uint8_t command,
                 std::optional<std::uint8_t> sub = std::nullopt) const
    {
        return to == 0xE0 && from == radio && code == command &&
               (!sub || (!data.empty() && static_cast<std::uint8_t>(data[0]) == *sub));
    }
    // Whether this is `radio`'s "cannot do that": FA with no data.
    bool refuses(std::uint8_t radio) const { return answers(radio, 0xFA) && data.empty(); }
};

inline std::vector<SeenFrame> framesIn(std::string_view text)
{
    constexpr char preamble = '\xFE';
    constexpr char end = '\xFD';
    std::vector<SeenFrame> frames;
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        // A run of preambles opens one frame, after its last byte.
        if (text[at] != preamble || text[at + 1] != preamble ||
            (at + 2 < text.size() && text[at + 2] == preamble))
            continue;
        const std::size_t body = at + 2;
        const std::size_t stop = text.find(end, body);
        if (stop == std::string_view::npos)
            break;
        if (stop - body < 3)
            continue;
        const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
        frames.push_back(SeenFrame{byte(body), byte(body + 1), byte(body + 2),
                                   std::string(text.substr(body + 3, stop - body - 3))});
    }
    return frames;
}

// Hertz from four to six bytes of two BCD digits each, least significant pair first.
inline std::optional<long long> bcdHertz(std::string_view data)
{
    if (data.size() < 4 || data.size() > 6)
        return std::nullopt;
    long long hertz = 0;
    for (std::size_t i = data.size(); i-- > 0;) {
        const auto pair = static_cast<std::uint8_t>(data[i]);
        if ((pair >> 4) > 9 || (pair & 0x0F) > 9)
            return std::nullopt;
        hertz = hertz * 100 + (pair >> 4) * 10 + (pair & 0x0F);
    }
    return hertz;
}
