#pragma once

#include <array>
#include <string_view>

class Line;
class Shape;

// One row of the dial. Bounds are MHz written as the decimals of the band plan and compared as
// doubles; the lower bound is inclusive, the upper exclusive except on the 160 m row.
struct BandRow
{
    std::string_view rowLabel;
    double lowerBound;
    double upperBound;
    bool upperInclusive;
    double baseFrequency;
    double markerScale;
    int markerTop;             // twips, Line12.Y1 on this row
    int markerBottom;          // twips, Line12.Y2 on this row
    std::string_view cwDot;    // first dot of the pair (the CW dot on 160 m); empty on 6 m
    std::string_view otherDot; // second dot of the pair

    bool holds(double frequency) const;
};

extern const std::array<BandRow, 11> bandRows;

// The scale rule of the dial: 360 + (offset x 20000) x markerScale twips, formed in double
// precision and rounded once to single precision. Offset is MHz above the row's base.
float dialX(double offsetMhz, double markerScale);

// The elements the marker step writes, resolved once by name.
struct TuningMarker
{
    Line& line;      // Line12
    Shape& cwDot;    // Shape27
    Shape& otherDot; // Shape28
};

// Selects the band row that holds the frequency, moves the marker onto it and lights the 160 m
// mode dot that matches the mode class. On no row the marker goes to X 360 of its row.
void PlaceTuningMarker(double frequency, std::string_view modeClass, double markerScale,
                       const TuningMarker& marker);
