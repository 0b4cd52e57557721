// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "civframe.h"
#include "commandset.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The reads of Icom's CI-V set the display sends. None of them changes anything on the radio.
inline constexpr CivCommand civFrequencyRead{0x03, std::nullopt};
inline constexpr CivCommand civModeRead{0x04, std::nullopt};
inline constexpr CivCommand civDataModeRead{0x1A, 0x06};
// Which receiver of a dual-receiver radio is selected: 00 MAIN, 01 SUB. Without its data byte
// the command reads; with one it would select.
inline constexpr CivCommand civBandRead{0x07, 0xD2};
inline constexpr CivCommand civTransceiverIdRead{0x19, 0x00};

// The radios with a MAIN and a SUB receiver, by their default addresses: the IC-7610, the IC-9700
// and the IC-7851.
inline constexpr std::array<std::uint8_t, 3> civDualReceivers{0x98, 0xA2, 0x8E};

// What the VFO readout says. A single-receiver radio has no read of VFO A or B that leaves it as
// it was, so it is shown only as the VFO; "03" reads whichever is in use.
inline constexpr std::string_view civVfoText = "VFO";
inline constexpr std::string_view civMainText = "MAIN";
inline constexpr std::string_view civSubText = "SUB";
inline constexpr std::string_view civFrequencyCommandText = "03";

struct CivMode
{
    std::uint8_t code; // the first data byte of the "04" answer
    std::string_view modeText;
    std::string_view modeClass;
    std::string_view dataModeText; // with the data mode on; empty where the mode has none
};

// In the order the codes are compared. Any other code gives empty text and class.
inline constexpr std::array<CivMode, 13> civModeTable{{
    {0x00, "LSB", "not cw", "LSB-D"},
    {0x01, "USB", "not cw", "USB-D"},
    {0x02, "AM", "not cw", "AM-D"},
    {0x03, "CW", "CW", ""},
    {0x04, "RTTY", "not cw", ""},
    {0x05, "FM", "not cw", "FM-D"},
    {0x06, "WFM", "not cw", ""},
    {0x07, "CW-R", "CW", ""},
    {0x08, "RTTY-R", "not cw", ""},
    {0x12, "PSK", "not cw", ""},
    {0x13, "PSK-R", "not cw", ""},
    {0x17, "DV", "not cw", ""},
    {0x22, "DD", "not cw", ""},
}};

// The data mode is read again at least this often, counted in ticks that read the mode: the
// "04" answer does not change when the operator switches it, so this is how soon it shows.
inline constexpr int civDataModeTicks = 10;
// A data mode read left unanswered in readMissesToGiveUp ticks in a row, each of which had
// frequency and mode answered, is given up: the mode "04" gives is shown from then on, and the
// operator told.
inline constexpr std::string_view civDataModeName = "the data mode";

// How one CI-V exchange ended.
struct CivReply
{
    enum class Outcome {
        Answered, // the radio answered the command: `data` holds its data
        Refused,  // the radio answered NG: it cannot do that now, or does not know the command
        TimedOut, // no answer within the wait
    };

    Outcome outcome = Outcome::TimedOut;
    std::uint8_t from = 0; // the address that answered or refused
    std::string data;      // the answer's data bytes, after the command and sub-command
    bool heard = false;    // some frame other than the echo of the command came back
};

// One exchange: discard input, write the command's frame in one write, then poll the receive count
// (as the ASCII exchanges do, up to waitBound polls) until the answer to that command arrives: a
// frame to the display from `radio` (from any address when `radio` is the broadcast address) with
// the command's byte and sub-command, or NG. The echo of the command, the radio's transceive
// frames, answers to other commands or from other addresses, and jammed or broken frames are read
// past. RTS is raised only where the line's settings say so, which they do not for a CI-V radio.
// As with the ASCII exchanges, an answer first whole on poll waitBound is a time-out; an NG then
// still counts. `trailer` goes out in the same write, right after the frame.
CivReply civExchange(SerialLine& line, std::uint8_t radio, const CivCommand& command,
                     std::string_view trailer = {});

// Icom's set as a radio found speaking it, at its address. Only reads are sent.
class CivSet final : public CommandSet
{
public:
    explicit CivSet(const FoundRadio& radio);

    TickAnswers tick(SerialLine& line, const TickListener& answered = {}) override;
    std::string_view unansweredCommand(const TickAnswers& answers) const override;

private:
    // The VFO, or the display's own word for it; `read`: the radio answered it. `then` says how
    // the tick goes on after a band read left unanswered.
    std::optional<ReceiveVfo> readVfo(SerialLine& line, bool* refused, bool* read,
                                      OptionalVfoRead::Then* then);
    std::optional<ModeReading> readMode(SerialLine& line, bool* refused);
    // Whether the data mode is on, read when due: empty when that read timed out.
    std::optional<bool> dataModeOn(SerialLine& line, bool modeChanged, bool* refused);

    FoundRadio m_radio;
    bool m_readsBand = false; // a dual-receiver radio that has not refused "07 D2"
    // "07 D2" never answered while "03" is: a clone or a bridge without it, read as one VFO.
    OptionalVfoRead m_bandRead;
    bool m_hasDataMode = true;         // until "1A 06" is given up
    bool m_dataModeUnanswered = false; // given up because the radio never answered it
    std::optional<bool> m_dataMode;    // as last read; empty until read, or after a read timed out
    std::string m_lastModeAnswer;      // the data of the last "04" answer
    int m_ticksSinceDataRead = 0;
    // A read the radio refuses (NG), or answers with a bare OK, readMissesToGiveUp times in a row
    // is one it does not have: not asked again.
    GiveUpAfterMisses m_bandRefusals;
    GiveUpAfterMisses m_dataModeRefusals;
    GiveUpAfterMisses m_dataModeSilences;
};
