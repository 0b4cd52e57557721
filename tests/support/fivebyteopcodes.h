// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>

// The opcodes of Yaesu's five-byte sets that do something to a radio, one table per family. A
// block ending on any other byte is a read, or one the radio does not have.
struct OpcodeTable
{
    const char* radios;
    std::set<std::uint8_t> harmful;
    // Among them, those that key the transmitter, switch the radio on or off, or write or reset
    // its memory: never to be formed, with or without the radio dropping an incomplete block.
    std::set<std::uint8_t> dangerous;
    // Among them, those that act on a memory channel named by the fourth byte, 01 to 71: with
    // any other the manual says the radio does nothing.
    std::set<std::uint8_t> onMemory = {};

    // Whether the block ending on `opcode`, its fourth byte `memory` (empty where it may be
    // anything), changes the radio.
    bool changes(std::uint8_t opcode, std::optional<std::uint8_t> memory) const
    {
        constexpr std::uint8_t firstMemory = 0x01;
        constexpr std::uint8_t lastMemory = 0x71;
        const bool noSuchMemory =
            onMemory.contains(opcode) && memory && (*memory < firstMemory || *memory > lastMemory);
        return harmful.contains(opcode) && !noSuchMemory;
    }
};

inline const std::array<OpcodeTable, 3> fiveByteOpcodeTables{{
    // The FT-817 manual's chart (the FT-857 and FT-897 have the same), and the EEPROM write and
    // factory reset other programs know of.
    {"FT-817/857/897",
     {0x00, 0x80, 0x01, 0x07, 0x05, 0x85, 0xF5, 0x81, 0x02, 0x82, 0x08,
      0x88, 0x09, 0xF9, 0x0A, 0x0B, 0x0C, 0x0F, 0x8F, 0xBC, 0xBE},
     {0x08, 0x0F, 0x8F, 0xBC, 0xBE}},
    // The FT-847 manual: CAT on and off, PTT, satellite mode, and the main, satellite RX and
    // satellite TX forms of frequency, mode, CTCSS/DCS, tone and code.
    {"FT-847",
     {0x00, 0x80, 0x08, 0x88, 0x4E, 0x8E, 0x01, 0x11, 0x21, 0x07, 0x17, 0x27,
      0x0A, 0x1A, 0x2A, 0x0B, 0x1B, 0x2B, 0x0C, 0x1C, 0x2C, 0x09, 0xF9},
     {0x08}},
    // The FT-1000MP manual's charts, which the FT-920, FT-990 and FT-100 share for these opcodes:
    // split, memories, lock, VFO, steps, clarifier, frequency, mode, pacing, PTT, the tuner, dual
    // watch, VFO-B, bandwidth.
    {"FT-100, FT-1000MP/FT-920/FT-990",
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0E, 0x0F, 0x81, 0x82,
      0x85, 0x8A, 0x8C, 0x8E},
     {0x0F},
     // Recall memory, VFO to memory, memory to VFO: the five-byte read's own opcode, 03, is
     // "VFO to memory" here, harmless only where its fourth byte names no channel.
     {0x02, 0x03, 0x06}},
}};
