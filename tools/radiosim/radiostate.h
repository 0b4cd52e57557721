// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class Vfo { A, B };

// The commands the display sends, by their two letters; a script can make the radio leave any of
// them unanswered or refuse it. Radios of other sets have their own commands for the same reads.
inline constexpr std::array<std::string_view, 4> displayCommands{"FR", "FA", "FB", "MD"};

// A CI-V radio's mode: the byte the mode read answers, the data mode (0 off, 1 to 3 the data
// modes D1 to D3) and the filter (1 to 3).
struct CivModeBytes
{
    std::uint8_t mode = 0x03; // CW
    std::uint8_t data = 0;
    std::uint8_t filter = 1;

    bool operator==(const CivModeBytes&) const = default;
};

// What the display asks a transceiver about: two VFOs, the one that receives, and the mode. The
// answers are built from it by each command set's own replies.
class RadioState
{
public:
    // Eleven digits of hertz is the most any radio's answer carries.
    static constexpr std::uint64_t maxHertz = 99'999'999'999;

    std::uint64_t frequency(Vfo vfo) const { return vfo == Vfo::A ? m_frequencyA : m_frequencyB; }
    // Values above maxHertz are cut to it: no answer has a twelfth digit.
    void setFrequency(Vfo vfo, std::uint64_t hertz);
    Vfo receiveVfo() const { return m_receiveVfo; }
    void setReceiveVfo(Vfo vfo) { m_receiveVfo = vfo; }
    // The character an ASCII radio answers for its mode, after "MD" or "MD0".
    char mode() const { return m_mode; }
    // Any digit or capital letter: 0 to 9 are the classic modes, A to F the data and PSK modes of
    // newer radios; 0, 8 and letters after F mean nothing to the display, which is worth trying.
    void setMode(char code);
    // A CI-V radio's mode; an ASCII radio keeps its mode in mode() alone.
    CivModeBytes civMode() const { return m_civMode; }
    void setCivMode(CivModeBytes mode) { m_civMode = mode; }

private:
    std::uint64_t m_frequencyA = 14'070'000;
    std::uint64_t m_frequencyB = 7'040'000;
    Vfo m_receiveVfo = Vfo::A;
    char m_mode = '3';
    CivModeBytes m_civMode;
};
