// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The command sets the simulated radio can speak.
enum class Dialect {
    Kenwood, // ASCII; "FA;" and "FB;" answer eleven digits of hertz
    Yaesu,   // ASCII; nine digits (eight on the older radios), "MD0;", "VS;"
    Civ,     // Icom's binary frames, FE FE to from command data FD
    FiveByte // Yaesu's binary five-byte blocks, four parameters and the opcode, no framing
};

// One radio the simulator can play: the set it speaks, the line settings it listens at and what
// sets it apart from the other radios of its set.
struct RadioPreset
{
    std::string_view name;
    Dialect dialect = Dialect::Kenwood;
    LineSettings line;           // speed and stop bits; RTS means nothing to the radio
    std::string_view id;         // ASCII sets: what "ID;" answers after "ID"
    std::uint8_t civAddress = 0; // CI-V: the address it answers to and from
    int frequencyDigits = 11;    // digits of hertz in a frequency answer
    bool answersVfo = true;      // Kenwood "FR;", Yaesu "VS;"; radios without it answer "?;"
    bool echo = false;           // CI-V: every byte heard comes straight back, as on the jack's
                                 // single wire or with the USB port's echo turned on
    bool dualReceiver = false;   // CI-V: answers the main/sub read (07 D2)
    bool dataModes = true;       // CI-V: answers the data mode read (1A 06); older radios say NG
    bool transceive = false;     // CI-V: tells a new frequency or mode on its own
    bool collisions = false;     // CI-V: now and then a collision instead of an answer
    bool okToMainSub = false;    // CI-V: answers the main/sub read with a bare OK (FB), no value
    bool silentDataMode = false; // CI-V: never answers the data mode read, as partial CI-V does
    bool dropsIncomplete = true; // five-byte: drops a block left incomplete for 200 ms
};

// The radios --radio plays, as their CAT references describe them and at speeds they are often
// set to. Columns: name, set, speed and stop bits, ID, CI-V address, frequency digits, answers
// the VFO read, echo, dual receiver.
inline constexpr std::array<RadioPreset, 12> radioPresets{{
    {"ts590sg", Dialect::Kenwood, {115200, 1}, "023", 0, 11, true, false, false},
    {"ts480", Dialect::Kenwood, {9600, 1}, "020", 0, 11, true, false, false},
    {"trusdx", Dialect::Kenwood, {38400, 1}, "020", 0, 11, false, false, false},
    {"ft991a", Dialect::Yaesu, {38400, 2}, "0670", 0, 9, false, false, false},
    {"ft710", Dialect::Yaesu, {38400, 2}, "0800", 0, 9, true, false, false},
    {"ft950", Dialect::Yaesu, {4800, 2}, "0310", 0, 8, true, false, false},
    {"ic7300", Dialect::Civ, {115200, 1}, "", 0x94, 10, true, true, false},
    {"ic705", Dialect::Civ, {19200, 1}, "", 0xA4, 10, true, false, false},
    {"ic7610", Dialect::Civ, {19200, 1}, "", 0x98, 10, true, true, true},
    {"ft817", Dialect::FiveByte, {4800, 2}, "", 0, 9, false, false, false},
    {"ft857", Dialect::FiveByte, {4800, 2}, "", 0, 9, false, false, false},
    {"ft897", Dialect::FiveByte, {4800, 2}, "", 0, 9, false, false, false},
}};

// The radio without --radio: a Kenwood-set radio at 9600 8N1, as the display first tries.
inline constexpr const RadioPreset& defaultRadio = radioPresets[1];

// The speeds --speed takes: those the display sets its line to while it looks for the radio.
inline constexpr std::array<int, 6> lineSpeeds{4800, 9600, 19200, 38400, 57600, 115200};

// The preset of that name, or null.
const RadioPreset* findPreset(std::string_view name);

// The names of the presets of a set, or of all of them, one space apart.
std::string presetNames();
std::string presetNames(Dialect dialect);

// Whether a radio listening at `radio` makes out what is sent on a line set to `line`. At another
// speed every byte arrives mis-framed; a radio that wants two stop bits takes the start bit of a
// byte sent right after a single one for its second stop bit and hears a framing error, while a
// radio that wants one takes a second stop bit as a pause.
bool hearsLine(const LineSettings& radio, const LineSettings& line);

// The highest frequency an answer of `digits` digits of hertz carries: all of them nines.
std::uint64_t maxHertzIn(int digits);
