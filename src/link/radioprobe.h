// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "commandset.h"
#include "serialline.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Finding the speed and the command set of a radio that did not answer the first tick at 9600
// 8N1, by what it answers. Every probe only reads: nothing sent changes the radio.

// One look for the radio: at these line settings, in one kind of set.
struct ProbeStep
{
    LineSettings line;
    bool civ = false; // Icom's binary read of the transceiver ID, not "ID;" and "FA;"

    bool operator==(const ProbeStep&) const = default;
};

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
// Icom's usual CI-V speeds: 19200 on the radios' jacks, 9600, 115200 over USB, 4800.
inline constexpr std::array<int, 4> civProbeSpeeds{19200, 9600, 115200, 4800};

// One round of looks, in order: the speed where something answered first, then the ASCII speeds
// with RTS low (a (tr)uSDX keys its transmitter while RTS is high), then the same with RTS
// raised for the RS-232 radios that send only then, then Icom's CI-V speeds. `raisedRts`: the
// round may raise RTS, because nothing answered with it low.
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
