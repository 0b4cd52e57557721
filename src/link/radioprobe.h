// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "commandset.h"
#include "serialline.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Finding the speed and the command set of a radio that did not answer the first tick at 9600
// 8N1, by what it answers. Every probe only reads: nothing sent changes the radio.
//
// That holds for the radios of Yaesu's binary five-byte sets too, which take every five bytes
// they hear as one command, whatever they are, framed by nothing: the FT-817/818/857/897, and as
// far as their published tables show the FT-847, the FT-100 and the FT-1000MP/FT-920/FT-990.
// Cut into five-byte blocks at any alignment, everything the display sends (the first tick, every
// look at every speed, the ticks between rounds) may end a block only on a read or on an opcode
// those tables do not have. The ASCII commands are capital letters, digits and ";" (0x30 to
// 0x5A), none of which these tables use, so they hold at every alignment. Two looks cannot:
//  - Icom's broadcast ID read carries 0x00 (the broadcast address and the sub-command), which is
//    LOCK ON to the FT-817 family and CAT ON to the FT-847, and
//  - the five-byte read itself is 00 00 00 00 03.
// Those two go out only after the line has been quiet for lookQuiet (needsQuiet below), so that a
// radio holding part of a block has dropped it, and each is laid out so that, counted from its
// first byte, its blocks end only where they may: the CI-V look on 0x19, which no table has (the
// ";" after it and the frame's end, FD, stay an incomplete block the radio drops in turn), the
// five-byte read on its own opcode. This rests on the radios dropping a block left incomplete for
// 200 ms, as they take "up to 200 ms between each byte": a radio that kept one for ever could
// complete it with the 0x00 of these looks. No alignment of anything sent ends a block on the
// opcodes that key the transmitter, switch the radio on or off or write its memory.

// One kind of look for the radio.
enum class ProbeKind {
    Ascii,    // "ID;", then "FA;" once something answered
    Civ,      // Icom's binary read of the transceiver ID, to every radio on the bus
    FiveByte, // Yaesu's five-byte read of frequency and mode
};

// One look for the radio: at these line settings, in one kind of set.
struct ProbeStep
{
    LineSettings line;
    ProbeKind kind = ProbeKind::Ascii;

    // Whether the look may go out only after the line has been quiet for lookQuiet.
    bool needsQuiet() const { return kind != ProbeKind::Ascii; }
    bool operator==(const ProbeStep&) const = default;
};

// The quiet before a look that needs it, counted from the last command written: the radios drop a
// block left incomplete for 200 ms; the rest covers the command's own bytes on the line (eight at
// 4800 bit/s take 17 ms) and the scheduling of the thread that sends.
inline constexpr std::chrono::milliseconds lookQuiet{270};

// What one look heard.
struct ProbeResult
{
    // Something answered at this speed, "?;" included: the speed is right, whatever the set.
    bool answered = false;
    std::optional<FoundRadio> found;
};

// The speeds ASCII radios are most likely set to, most likely first; the first tick has tried
// 9600 already. The (tr)uSDX and QCX+ run at 38400, the TS-890S up to 115200, Yaesu's manuals
// give 4800.
inline constexpr std::array<int, 5> asciiProbeSpeeds{38400, 115200, 19200, 4800, 57600};
// The binary looks after the ASCII ones, each at one speed, most likely radio first, so that each
// is found within a few seconds although each waits for a quiet line: the five-byte radios at
// their factory setting, 4800, Icom's at 19200 on the radios' jacks and 115200 over USB, then the
// other speeds of the five-byte radios, 9600 and 38400, and last the other CI-V speeds.
struct BinaryLook
{
    ProbeKind kind;
    int bitsPerSecond;
};
inline constexpr std::array<BinaryLook, 7> binaryLooks{{
    {ProbeKind::FiveByte, 4800},
    {ProbeKind::Civ, 19200},
    {ProbeKind::Civ, 115200},
    {ProbeKind::FiveByte, 9600},
    {ProbeKind::FiveByte, 38400},
    {ProbeKind::Civ, 9600},
    {ProbeKind::Civ, 4800},
}};

// One round of looks, in order: the speed where something answered first, then the ASCII speeds
// with RTS low (a (tr)uSDX keys its transmitter while RTS is high), then the binary looks;
// raisedRtsSteps are the ASCII speeds again with RTS raised, for the RS-232 radios that send only
// then, once nothing answered with RTS low.
std::vector<ProbeStep> probeRound(std::optional<int> answeredAt);
std::vector<ProbeStep> raisedRtsSteps(std::optional<int> answeredAt);

// Sets the line as the step says and asks what it asks.
ProbeResult probe(SerialLine& line, const ProbeStep& step);

// The set an ASCII radio speaks, from the shape of its frequency answer ("FA" and its digits):
// eleven digits are Kenwood's set, eight or nine Yaesu's. The ID names the model within that set.
// Empty when the frequency answer fits neither.
std::optional<FoundRadio> recogniseAscii(const std::optional<std::string>& idAnswer,
                                         const std::string& frequencyAnswer,
                                         const LineSettings& probedAt);

// The line settings a radio of `set` found at `bitsPerSecond` is polled with: two stop bits
// where the makers ask for them (Kenwood at 4800, Yaesu's sets), one otherwise.
LineSettings settingsFor(CatSet set, int bitsPerSecond, bool raiseRts);

// Icom's CI-V look: the broadcast read of the transceiver ID. Lives with the CI-V set.
ProbeResult probeCiv(SerialLine& line);

// The five-byte look, at the line's present settings: the read, and once more after a valid
// answer. Only two answers alike, each valid BCD with a known mode, make it a radio: a device
// that sends random bytes is none. Lives with the five-byte set.
ProbeResult probeFiveByte(SerialLine& line);
