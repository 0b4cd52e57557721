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

// Icom's CI-V frames: FE FE <to> <from> <command> [<sub-command>] [<data>...] FD. Every device
// on the bus hears every frame; the addresses say who speaks and who is meant.

inline constexpr std::uint8_t civPreamble = 0xFE;
inline constexpr std::uint8_t civEndOfMessage = 0xFD;
// A device that hears two frames at once sends this over them: neither is to be believed.
inline constexpr std::uint8_t civCollision = 0xFC;
// The command byte of the radio's "done" and of its "cannot do that", each with no data.
inline constexpr std::uint8_t civOk = 0xFB;
inline constexpr std::uint8_t civNg = 0xFA;
// The display's own address on the bus, the one Icom's radios expect a controller at.
inline constexpr std::uint8_t civController = 0xE0;
// Every radio listens to it, and the radios send their transceive frames to it.
inline constexpr std::uint8_t civBroadcast = 0x00;

// The shortest frame that can answer anything: preamble, two addresses, FA or FB, end.
inline constexpr std::size_t civShortestFrame = 6;

// A read the display sends: the command byte and, for the commands that have one, the
// sub-command. No read carries data.
struct CivCommand
{
    std::uint8_t code = 0;
    std::optional<std::uint8_t> sub;
};

// One whole frame off the line, without its preamble and end.
struct CivFrame
{
    std::uint8_t to = 0;
    std::uint8_t from = 0;
    std::uint8_t code = 0;
    std::string data; // everything after the command byte, the sub-command included

    bool operator==(const CivFrame&) const = default;
};

// The frame the display sends to `radio` for `command`, every byte of it, to go in one write.
std::string civCommandFrame(std::uint8_t radio, const CivCommand& command);

// The frame `radio` hears for `command`, as a reader would return it: what comes back first on
// a bus that echoes.
CivFrame civSentFrame(std::uint8_t radio, const CivCommand& command);

// Cuts what the line delivers into whole frames, across reads. Bytes before a preamble are
// skipped; a frame cut short by a new preamble, one jammed by a collision and one too long for any
// answer are dropped, so no bytes can make it grow without end or stop it finding the next frame.
class CivFrameReader
{
public:
    // The frames that `bytes` complete, in order of arrival.
    std::vector<CivFrame> read(std::string_view bytes);
    // How many bytes of a frame not yet ended are held, its preamble included.
    std::size_t pending() const { return m_preambleBytes + m_body.size(); }

private:
    void restart();

    std::size_t m_preambleBytes = 0; // 0, 1, or 2 once a frame has begun
    std::string m_body;              // the frame's bytes between the preamble and the end
};

// Hertz from the frequency data of a "read operating frequency" answer: four, five or six bytes,
// least significant first, each two BCD digits with the tens in the high nibble. 14.074 MHz is
// 00 40 07 14 00. Empty when the length or any digit is not one of these.
std::optional<std::int64_t> civFrequencyHertz(std::string_view data);
