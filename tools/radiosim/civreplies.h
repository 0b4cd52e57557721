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

// Icom's CI-V, from its reference: frames FE FE <to> <from> <command> [sub command] [data] FD.
// A radio takes frames to its own address or to 00, all of them, from any controller (E0 is the
// usual one), and answers to the controller's address.

// Whether a frame from FE FE to FD is one the radio takes: long enough to hold a command, to its
// address or to all, and not one of its own.
bool civForRadio(const RadioPreset& radio, std::string_view frame);

// The radio's answer to a frame it takes: the transceiver ID (19 00), the frequency (03), the
// mode (04), the data mode (1A 06) where it has them, main or sub (07 D2) on a dual receiver
// radio, and NG to anything else. Empty for a read the radio leaves unanswered.
std::string civReply(const RadioState& state, const RadioPreset& radio, std::string_view frame);

// NG to the frame's sender: a command the radio cannot carry out.
std::string civRefusal(const RadioPreset& radio, std::string_view frame);

// What the sender hears instead of the answer when another station sent at the same time: the
// radio's collision notice (FC), or with `jammed` the answer cut off by the jammer code.
std::string civCollided(const RadioPreset& radio, std::string_view frame, std::string_view reply,
                        bool jammed);

// The frames a radio in transceive mode sends to all when its frequency or its mode changes.
std::string civFrequencyReport(const RadioPreset& radio, std::uint64_t hertz);
std::string civModeReport(const RadioPreset& radio, CivModeBytes mode);

// FE FE, the two addresses, the payload, FD.
std::string civFrame(std::uint8_t to, std::uint8_t from, std::string_view payload);

// The frequency as five bytes of two BCD digits each, least significant first: 14.074000 MHz is
// 00 40 07 14 00. Above 9999.999999 MHz all digits are nines.
std::string civFrequency(std::uint64_t hertz);

// The letters of the display command whose read the frame is, for a script's ignore, refuse and
// answer: "FA" for the frequency, "MD" for the mode and the data mode, "FR" for main or sub.
// Empty for any other.
std::string_view civDisplayCommand(std::string_view frame);

// The CI-V mode of a mode of the display's table, given by its Kenwood code: USB-D is USB with
// data mode D1. Empty for a code the table has not.
std::optional<CivModeBytes> civModeFor(char kenwoodCode);

// "FE FE 94 E0 03 FD": the bytes in hexadecimal, for a person to read.
std::string hexBytes(std::string_view bytes);
