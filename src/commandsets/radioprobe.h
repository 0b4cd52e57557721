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
// Such a radio hears more than what is sent at its own speed: its UART starts a byte at every
// falling edge of the line and samples it at its own bit times, so what goes out at another speed
// arrives as other bytes, framing errors and all, and those join its blocks like any others. The
// rule that keeps them harmless rests on the radios dropping a block left incomplete for 200 ms,
// as they take "up to 200 ms between each byte":
//  - every write of the search, the probes at every speed and the ticks at 9600 between rounds,
//    goes out only after the line has been quiet for probeQuiet, so the radio has dropped what it
//    made of the write before, and every block it forms lies within one write;
//  - the five-byte read (fiveByteRead) is padded with reads, so that a block ending inside it
//    ends on a read for the FT-817 family and the FT-847, and on nothing that names a memory
//    channel for the FT-1000MP family;
//  - the five-byte reads come first after the first tick, fastest first, so a five-byte radio
//    hears its own read before any slower write, the kind that reaches it as a run of bytes.
// Sent at the radio's own speed, the ASCII commands are capital letters, digits and ";" (0x30 to
// 0x5A), none of which the tables use; the CI-V probe ends its blocks on 0x19, which no table has.
// A write slower than the radio listens, though, arrives as a handful of 0x00 and 0x80 bytes,
// the long runs of low bits in its characters: a radio at 9600 or 38400 that never answers can
// form LOCK ON or OFF (CAT ON or OFF to the FT-847) from a probe at a lower speed, or at 38400
// from the first tick's "FR;" at 9600. Nothing sent can avoid that but leaving the slower speeds
// out. No alignment of anything sent, at any speed, forms a block that keys the transmitter,
// switches the radio on or off, writes its memory or sets its frequency, mode or tones
// (tst_fivebytehearing models the radios' UARTs over whole rounds).

// One kind of probe for the radio.
enum class ProbeKind {
    Ascii,    // "ID;", then "FA;" once something answered
    Civ,      // Icom's binary read of the transceiver ID, to every radio on the bus
    FiveByte, // Yaesu's five-byte read of frequency and mode
};

// One probe for the radio: at these line settings, in one kind of set.
struct ProbeStep
{
    LineSettings line;
    ProbeKind kind = ProbeKind::Ascii;

    bool operator==(const ProbeStep&) const = default;
};

// The quiet before every write that may find a five-byte radio holding part of a block (each probe,
// each tick on a device not heard yet, a five-byte read after one that went unanswered), counted
// from the last command written: the radios drop a block left incomplete for 200 ms; the rest
// covers the command's own bytes on the line (eight at 4800 bit/s take 17 ms) and the scheduling of
// the thread that sends.
inline constexpr std::chrono::milliseconds probeQuiet{270};

// What one probe heard.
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
// The five-byte reads come first in a round, each at one speed, fastest first: what is sent at
// 38400 reaches a radio at 9600 or 4800 as a byte or two, which it drops before the next write,
// while what is sent at 4800 reaches one at 9600 or 38400 as five bytes or more, a block. 4800,
// the radios' factory setting, comes last all the same: the first tick's "FR;" and the faster
// reads reach it as no more than two bytes each.
inline constexpr std::array<int, 3> fiveByteProbeSpeeds{38400, 9600, 4800};
// Icom's CI-V probes: 19200 on the radios' jacks and 115200 over USB first.
inline constexpr std::array<int, 4> civProbeSpeeds{19200, 115200, 9600, 4800};

// One round of probes, in order: the five-byte reads, then the ASCII speeds with RTS low (a
// (tr)uSDX keys its transmitter while RTS is high; where something answered first leads) up to
// 19200 and 115200, the CI-V probes at those two speeds, the other ASCII speeds, the other CI-V
// probes; raisedRtsSteps are the ASCII speeds again with RTS raised, for the RS-232 radios
// that send only then, once nothing answered with RTS low.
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

// Icom's CI-V probe: the broadcast read of the transceiver ID. Lives with the CI-V set.
ProbeResult probeCiv(SerialLine& line);

// The five-byte probe, at the line's present settings: the read, and once more after a valid
// answer. Only two answers alike, each valid BCD with a known mode, make it a radio: a device
// that sends random bytes is none. Lives with the five-byte set.
ProbeResult probeFiveByte(SerialLine& line);
