// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radiostate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Yaesu's five-byte set as the FT-817/818/857/897 speak it, from their manuals: four parameter
// bytes, then the opcode.

// The radio's answer to one block: to the read of frequency and mode (opcode 03) the frequency in
// four bytes of packed BCD, tens of hertz, most significant first, then the mode byte. Every other
// block is a command the radio carries out, or ignores, without a word.
std::optional<std::string> fiveByteReply(const RadioState& state, std::string_view block);

// The mode byte for a mode of the display's table, given by its Kenwood code: USB-D and the other
// data modes are DIG, FSK is DIG too. 0x7F, which no five-byte radio reports, for a code without
// a match, so a script can try an unknown mode byte.
std::uint8_t fiveByteModeFor(char kenwoodCode);

// The opcode's name in the FT-817's table, for --verbose; "unknown" for one it has not.
std::string_view fiveByteOpcodeName(std::uint8_t opcode);
