// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiostate.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t frequencyDigits = 11;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The mode codes a radio takes in "MDn;": the classic digits and the letters of the data and
// PSK modes, A (PSK) to F (AM-D).
bool isSettableMode(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F');
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

std::uint64_t decimalValue(std::string_view digits)
{
    std::uint64_t value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

} // namespace

std::string frequencyReply(char vfoLetter, std::uint64_t hertz)
{
    char text[32];
    std::snprintf(text, sizeof text, "F%c%011llu;", vfoLetter,
                  static_cast<unsigned long long>(std::min(hertz, RadioState::maxHertz)));
    return text;
}

void RadioState::setFrequency(Vfo vfo, std::uint64_t hertz)
{
    (vfo == Vfo::A ? m_frequencyA : m_frequencyB) = std::min(hertz, maxHertz);
}

void RadioState::setMode(char code)
{
    if (isDigit(code) || isCapital(code))
        m_mode = code;
}

std::optional<std::string> RadioState::respond(std::string_view command)
{
    if (command.size() < 3 || command.back() != ';')
        return std::string(refusal);
    const std::string_view name = command.substr(0, 2);
    const std::string_view value = command.substr(2, command.size() - 3);

    if (name == "FA" || name == "FB") {
        const Vfo vfo = name == "FA" ? Vfo::A : Vfo::B;
        if (value.empty())
            return frequencyReply(name[1], frequency(vfo));
        if (value.size() == frequencyDigits && allDigits(value)) {
            setFrequency(vfo, decimalValue(value));
            return std::nullopt;
        }
    } else if (name == "FR") {
        if (value.empty())
            return m_receiveVfo == Vfo::A ? "FR0;" : "FR1;";
        if (value == "0" || value == "1") {
            m_receiveVfo = value == "0" ? Vfo::A : Vfo::B;
            return std::nullopt;
        }
    } else if (name == "MD") {
        if (value.empty())
            return std::string{"MD"} + m_mode + ';';
        if (value.size() == 1 && isSettableMode(value[0])) {
            m_mode = value[0];
            return std::nullopt;
        }
    }
    return std::string(refusal);
}
