// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "commandset.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Yaesu's five-byte binary set as the FT-817, FT-818, FT-857 and FT-897 speak it. Every command
// is five bytes, four parameters and the opcode last, with no framing at all: the radio takes
// every five bytes it hears as one command, whatever they are. The display sends one of them,
// the read of frequency and mode, 03. Its four parameters are dummies that "can contain any
// value": each is F7, itself a read (of the transmit status) to these radios and the FT-847, so a
// radio still holding part of a block from before ends it on a read (see radioprobe.h). Not 03:
// to the FT-1000MP, FT-920, FT-990 and FT-100, 03 stores the VFO in the memory channel its fourth
// byte names; F7 names none, and sets nothing in their tables as an opcode either. No radio
// answers with these five bytes either: F is no decimal digit, so an answer equal to the read is
// the read come back from a line that echoes.
inline constexpr std::string_view fiveByteRead{"\xF7\xF7\xF7\xF7\x03", 5};
// The answer: the frequency as four packed BCD bytes in tens of hertz, most significant first,
// then the mode byte.
inline constexpr std::size_t fiveByteAnswerLength = 5;

// What these radios are called where the status names the radio: the set cannot tell the models
// apart.
inline constexpr std::string_view fiveByteFamily = "Yaesu FT-817/857/897";

// The mode byte of the answer, as the radios name the modes. The narrow forms are those the
// makers list for the FT-857D and FT-897D (and, with more of them, for the FT-847).
struct FiveByteMode
{
    std::uint8_t code;
    std::string_view modeText;
    std::string_view modeClass;
};

inline constexpr std::array<FiveByteMode, 11> fiveByteModeTable{{
    {0x00, "LSB", "not cw"},
    {0x01, "USB", "not cw"},
    {0x02, "CW", "CW"},
    {0x03, "CW-R", "CW"},
    {0x04, "AM", "not cw"},
    {0x06, "WFM", "not cw"},
    {0x08, "FM", "not cw"},
    {0x0A, "DIG", "not cw"},
    {0x0C, "PKT", "not cw"},
    {0x82, "CW-N", "CW"},
    {0x88, "FM-N", "not cw"},
}};

// One answer taken apart.
struct FiveByteAnswer
{
    std::int64_t hertz = 0;
    const FiveByteMode* mode = nullptr; // null for a mode byte the table does not know

    bool operator==(const FiveByteAnswer&) const = default;
};

// The answer's frequency and mode; empty when it is not five bytes, a frequency nibble is no
// decimal digit, or it is the read itself come back from a line that echoes.
std::optional<FiveByteAnswer> takeFiveByteAnswer(std::string_view bytes);

// One read on the open line: discard input, the five bytes in one write, then the counted reply
// wait (as the ASCII exchanges wait, up to waitBound polls) for five bytes. Anything but exactly
// five bytes is no answer. RTS is raised only where the line's settings say so.
std::optional<std::string> fiveByteExchange(SerialLine& line);

// The set as a radio found speaking it. Each tick is the one read: the VFO is the display's own
// word, since the maker documents no read of it, and the tick hands over frequency and mode
// together, as they come in one answer.
//
// A read that went unanswered may have left the radio holding part of a block (a byte lost on the
// line), which the next read's first bytes would complete: on a read of its padding, but out of
// step, so that no read of frequency and mode would ever be answered again. So after one, the
// next read waits until the line has been quiet long enough for the radio to drop it
// (quietBeforeNextTick, probeQuiet as before every probe). An answered read ended on its opcode:
// the radio holds nothing after it.
class FiveByteSet final : public CommandSet
{
public:
    TickAnswers tick(SerialLine& line, const TickListener& answered = {}) override;
    std::string_view unansweredCommand(const TickAnswers& answers) const override;
    std::chrono::milliseconds quietBeforeNextTick() const override;

private:
    bool m_lastAnswered = false;
};
