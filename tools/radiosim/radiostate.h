// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class Vfo { A, B };

// The commands the display sends, by their two letters; a script can make the radio leave any of
// them unanswered or refuse it.
inline constexpr std::array<std::string_view, 4> displayCommands{"FR", "FA", "FB", "MD"};

// What the display asks a transceiver about: two VFOs, the one that receives, and the mode.
// It answers CAT commands as the radio does, so the reply text is built here and nowhere else.
class RadioState
{
public:
    // Eleven digits of hertz is all a frequency reply can carry.
    static constexpr std::uint64_t maxHertz = 99'999'999'999;

    std::uint64_t frequency(Vfo vfo) const { return vfo == Vfo::A ? m_frequencyA : m_frequencyB; }
    // Values above maxHertz are cut to it: the reply has no twelfth digit.
    void setFrequency(Vfo vfo, std::uint64_t hertz);
    Vfo receiveVfo() const { return m_receiveVfo; }
    void setReceiveVfo(Vfo vfo) { m_receiveVfo = vfo; }
    // The character after "MD" in the mode reply.
    char mode() const { return m_mode; }
    // Any digit or capital letter: 0 to 9 are the classic modes, A to F the data and PSK modes of
    // newer radios; 0, 8 and letters after F mean nothing to the display, which is worth trying.
    void setMode(char code);

    // One complete command, ";" included. Queries ("FR;", "FA;", "FB;", "MD;") return their
    // reply; setting commands ("FAnnnnnnnnnnn;", "FBnnnnnnnnnnn;", "FR0;"/"FR1;", "MDn;" with n
    // a digit or A to F) change the state and return nothing, as a radio acknowledges none of
    // them. Anything else gets "?;", the radio's answer to a command it cannot take.
    std::optional<std::string> respond(std::string_view command);

private:
    std::uint64_t m_frequencyA = 14'070'000;
    std::uint64_t m_frequencyB = 7'040'000;
    Vfo m_receiveVfo = Vfo::A;
    char m_mode = '3';
};

// "FA" or "FB" and the frequency as eleven digits of hertz, then ";".
std::string frequencyReply(char vfoLetter, std::uint64_t hertz);

// The radio's answer to a command it does not know or cannot carry out now.
inline constexpr std::string_view refusal = "?;";
