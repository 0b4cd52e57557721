// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstdio>
#include <string_view>

// One figure of a benchmark as scripts/bench reads it: a line "figure NAME VALUE UNIT" that the
// script finds by NAME. The prose lines around it are for people and may be reworded freely; a
// figure's name and unit are the benchmark's contract with the script. Names and units carry no
// spaces.
inline void printFigure(std::string_view name, double value, std::string_view unit)
{
    std::printf("figure %.*s %.10g %.*s\n", int(name.size()), name.data(), value, int(unit.size()),
                unit.data());
}
