// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "radiopreset.h"
#include "radiostate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The answers of the two ASCII sets, from the makers' CAT references. Each takes one complete
// command, ";" included: a query returns its answer, a setting command changes the state and
// returns nothing, as neither maker's radios acknowledge one, and anything else gets "?;".

// The radio's answer to a command it does not know or cannot carry out now.
inline constexpr std::string_view refusal = "?;";

// Kenwood's set: "ID;", "FR;", "FA;", "FB;", "MD;"; sets with "FRn;", "FA" or "FB" and eleven
// digits, and "MDn;" with n a digit or A to F. A radio without "FR;" refuses it read or set.
std::optional<std::string> kenwoodReply(RadioState& state, const RadioPreset& radio,
                                        std::string_view command);

// Yaesu's set: "ID;", "VS;", "FA;", "FB;", "MD0;"; sets with "VSn;", "FA" or "FB" and the radio's
// digits, and "MD0n;" with n 1 to 9 or A to F. "FR;" is no VFO read on these radios and is
// refused, as "VS;" is on a radio without it.
std::optional<std::string> yaesuReply(RadioState& state, const RadioPreset& radio,
                                      std::string_view command);

// "FA" or "FB", the hertz in `digits` digits (cut to all nines above them), ";".
std::string frequencyReply(char vfoLetter, std::uint64_t hertz, int digits);

// The mode character a Yaesu radio answers for a mode of the display's table, given by its
// Kenwood code: its own nearest mode, DATA-U for USB-D. Empty for a code the table has not.
std::optional<char> yaesuModeFor(char kenwoodCode);
