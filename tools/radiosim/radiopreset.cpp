// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiopreset.h"

#include <algorithm>

namespace {

std::string namesOf(bool (*wanted)(const RadioPreset&, Dialect), Dialect dialect)
{
    std::string names;
    for (const RadioPreset& radio : radioPresets) {
        if (!wanted(radio, dialect))
            continue;
        if (!names.empty())
            names += ' ';
        names += radio.name;
    }
    return names;
}

} // namespace

const RadioPreset* findPreset(std::string_view name)
{
    const auto found = std::find_if(radioPresets.begin(), radioPresets.end(),
                                    [&](const RadioPreset& radio) { return radio.name == name; });
    return found == radioPresets.end() ? nullptr : &*found;
}

std::string presetNames()
{
    return namesOf([](const RadioPreset&, Dialect) { return true; }, Dialect::Kenwood);
}

std::string presetNames(Dialect dialect)
{
    return namesOf([](const RadioPreset& radio, Dialect d) { return radio.dialect == d; }, dialect);
}

bool hearsLine(const LineSettings& radio, const LineSettings& line)
{
    return line.bitsPerSecond == radio.bitsPerSecond && line.stopBits >= radio.stopBits;
}

std::uint64_t maxHertzIn(int digits)
{
    std::uint64_t hertz = 0;
    for (int digit = 0; digit < digits; ++digit)
        hertz = hertz * 10 + 9;
    return hertz;
}
