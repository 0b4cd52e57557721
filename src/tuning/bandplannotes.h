// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <array>
#include <span>
#include <string_view>

class Label;

enum class Bound { Inclusive, Exclusive };

// One band-plan note: its label, fixed caption and frequency window in MHz.
struct BandPlanNote
{
    std::string_view element;
    std::string_view caption;
    double lowerBound;
    Bound lowerKind;
    double upperBound;
    Bound upperKind;

    bool holds(double frequency) const;
};

inline constexpr std::size_t noteCount = 49;
extern const std::array<BandPlanNote, noteCount> bandPlanNotes;

// The note labels, in the order of bandPlanNotes, resolved once by name.
using NoteLabels = std::array<Label*, noteCount>;

// Shows the note whose window holds the frequency and hides every other; writes all 49.
void UpdateBandPlanNotes(double frequency, const NoteLabels& notes);
