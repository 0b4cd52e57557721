// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <array>
#include <string_view>

class Line;
class Shape;

// One row of the dial. Bounds are MHz written as the decimals of the band plan and compared as
// doubles; the lower bound is inclusive, the upper exclusive except on the 160 m row.
struct BandRow
{
    std::string_view rowLabel{};
    double lowerBound = 0;
    double upperBound = 0;
    bool upperInclusive = false;
    double baseFrequency = 0;
    double markerScale = 1;
    int markerTop = 0;           // twips, the marker's upper end on this row
    int markerBottom = 0;        // twips, the marker's lower end on this row
    std::string_view cwDot{};    // first dot of the pair (the CW dot on 160 m); none on 6 m
    std::string_view otherDot{}; // second dot of the pair

    constexpr bool holds(double frequency) const
    {
        if (frequency < lowerBound)
            return false;
        return upperInclusive ? frequency <= upperBound : frequency < upperBound;
    }
};

// The rows are tried top to bottom and the first match wins, so 29 MHz lands on the second
// 10 m row. Every row starts its scale at its lower bound, hence base == lower bound.
// clang-format off
inline constexpr auto bandRows = std::to_array<BandRow>({
    {.rowLabel = "160", .lowerBound = 1.8,    .upperBound = 2,      .upperInclusive = true,
     .baseFrequency = 1.8,    .markerScale = 1,      .markerTop = 360,  .markerBottom = 840,
     .cwDot = "Shape27", .otherDot = "Shape28"},
    {.rowLabel = "80",  .lowerBound = 3.5,    .upperBound = 4,
     .baseFrequency = 3.5,    .markerScale = 1,      .markerTop = 960,  .markerBottom = 1440,
     .cwDot = "Shape3",  .otherDot = "Shape5"},
    {.rowLabel = "40",  .lowerBound = 7,      .upperBound = 7.3,
     .baseFrequency = 7,      .markerScale = 1,      .markerTop = 1560, .markerBottom = 2040,
     .cwDot = "Shape2",  .otherDot = "Shape6"},
    {.rowLabel = "30",  .lowerBound = 10.1,   .upperBound = 10.15,
     .baseFrequency = 10.1,   .markerScale = 1,      .markerTop = 2160, .markerBottom = 2640,
     .cwDot = "Shape1",  .otherDot = "Shape29"},
    {.rowLabel = "20",  .lowerBound = 14,     .upperBound = 14.35,
     .baseFrequency = 14,     .markerScale = 1,      .markerTop = 2760, .markerBottom = 3240,
     .cwDot = "Shape4",  .otherDot = "Shape8"},
    {.rowLabel = "17",  .lowerBound = 18.068, .upperBound = 18.168,
     .baseFrequency = 18.068, .markerScale = 1,      .markerTop = 3360, .markerBottom = 3840,
     .cwDot = "Shape10", .otherDot = "Shape9"},
    {.rowLabel = "15",  .lowerBound = 21,     .upperBound = 21.45,
     .baseFrequency = 21,     .markerScale = 1,      .markerTop = 3960, .markerBottom = 4440,
     .cwDot = "Shape11", .otherDot = "Shape14"},
    {.rowLabel = "12",  .lowerBound = 24.89,  .upperBound = 24.99,
     .baseFrequency = 24.89,  .markerScale = 1,      .markerTop = 4560, .markerBottom = 5040,
     .cwDot = "Shape12", .otherDot = "Shape15"},
    {.rowLabel = "10",  .lowerBound = 28,     .upperBound = 29,
     .baseFrequency = 28,     .markerScale = 0.5,    .markerTop = 5160, .markerBottom = 5640,
     .cwDot = "Shape13", .otherDot = "Shape16"},
    {.rowLabel = "10",  .lowerBound = 29,     .upperBound = 29.7,
     .baseFrequency = 29,     .markerScale = 0.5,    .markerTop = 5760, .markerBottom = 6240,
     .cwDot = "Shape18", .otherDot = "Shape17"},
    {.rowLabel = "6",   .lowerBound = 50,     .upperBound = 54,
     .baseFrequency = 50,     .markerScale = 0.0725, .markerTop = 6230, .markerBottom = 6730},
});
// clang-format on

// The scale rule of the dial: 360 + (offset x 20000) x markerScale twips from the panel's left
// edge, offset being MHz above the row's base. The face's segment ends and ticks are placed by it
// as well as the marker, so that each stands exactly where the marker would for its frequency.
constexpr float dialX(double offsetMhz, double markerScale)
{
    constexpr double rowStart = 360; // every row's base frequency stands here
    constexpr double twipsPerMhz = 20000;
    // Three separate double roundings, then one to float. Offsets such as 3.525 - 3.5 carry a
    // few ulps of error; the float rounding at the end is what lands the face's segment ends
    // and ticks on whole twips, so the order of these steps must not change.
    const double along = offsetMhz * twipsPerMhz;
    const double scaled = along * markerScale;
    const double x = scaled + rowStart;
    return static_cast<float>(x);
}

// The elements the marker step writes, resolved once: the red marker line and the 160 m row's
// pair of mode dots.
struct TuningMarker
{
    Line& line;
    Shape& cwDot;
    Shape& otherDot;
};

// Selects the band row that holds the frequency, moves the marker onto it and lights the 160 m
// mode dot that matches the mode class. On no row the marker goes to the left end of its row.
void PlaceTuningMarker(double frequency, std::string_view modeClass, double markerScale,
                       const TuningMarker& marker);
