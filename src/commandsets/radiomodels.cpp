// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "radiomodels.h"

// Both set and ID must match, because one ID names different models in different sets. Returns an
// empty view when no entry matches.
std::string_view asciiModel(CatSet set, std::string_view id)
{
    for (const AsciiModel& known : asciiModels) {
        if (known.set == set && known.id == id)
            return known.model;
    }
    return {};
}

// Returns the first entry at the address, or an empty view when none has it.
std::string_view civModel(std::uint8_t address)
{
    for (const CivModel& known : civModels) {
        if (known.address == address)
            return known.model;
    }
    return {};
}
