#include "bandrows.h"

#include "element.h"

// The rows are tried top to bottom and the first match wins, so 29 MHz lands on the second
// 10 m row. Every row starts its scale at its lower bound, hence base == lower bound.
const std::array<BandRow, 11> bandRows{{
    {"160", 1.8, 2, true, 1.8, 1, 360, 840, "Shape27", "Shape28"},
    {"80", 3.5, 4, false, 3.5, 1, 960, 1440, "Shape3", "Shape5"},
    {"40", 7, 7.3, false, 7, 1, 1560, 2040, "Shape2", "Shape6"},
    {"30", 10.1, 10.15, false, 10.1, 1, 2160, 2640, "Shape1", "Shape29"},
    {"20", 14, 14.35, false, 14, 1, 2760, 3240, "Shape4", "Shape8"},
    {"17", 18.068, 18.168, false, 18.068, 1, 3360, 3840, "Shape10", "Shape9"},
    {"15", 21, 21.45, false, 21, 1, 3960, 4440, "Shape11", "Shape14"},
    {"12", 24.89, 24.99, false, 24.89, 1, 4560, 5040, "Shape12", "Shape15"},
    {"10", 28, 29, false, 28, 0.5, 5160, 5640, "Shape13", "Shape16"},
    {"10", 29, 29.7, false, 29, 0.5, 5760, 6240, "Shape18", "Shape17"},
    {"6", 50, 54, false, 50, 0.0725, 6230, 6730, "", ""},
}};

namespace {

constexpr double twipsPerMhz = 20000;
constexpr double scaleStart = 360; // twips from the panel's left edge to every row's base

// Only the 160 m row has its dots wired to the mode; its upper bound is the only inclusive one.
constexpr std::size_t rowWithDots = 0;

} // namespace

bool BandRow::holds(double frequency) const
{
    if (frequency < lowerBound)
        return false;
    return upperInclusive ? frequency <= upperBound : frequency < upperBound;
}

float dialX(double offsetMhz, double markerScale)
{
    // Three separate double roundings, then one to float. Offsets such as 3.525 - 3.5 carry a
    // few ulps of error; the float rounding at the end is what lands the face's segment ends
    // and ticks on whole twips, so the order of these steps must not change.
    const double along = offsetMhz * twipsPerMhz;
    const double scaled = along * markerScale;
    const double x = scaled + scaleStart;
    return static_cast<float>(x);
}

void PlaceTuningMarker(double frequency, std::string_view modeClass, double markerScale,
                       const TuningMarker& marker)
{
    double offset = 0;
    for (std::size_t index = 0; index < bandRows.size(); ++index) {
        const BandRow& row = bandRows[index];
        if (!row.holds(frequency))
            continue;
        offset = frequency - row.baseFrequency;
        // The scale passed in is 1; only the 10 m and 6 m rows compress their scale.
        if (row.markerScale != 1)
            markerScale = row.markerScale;
        marker.line.setY1(static_cast<float>(row.markerTop));
        marker.line.setY2(static_cast<float>(row.markerBottom));
        if (index == rowWithDots) {
            if (modeClass == "CW") {
                marker.cwDot.setVisible(true);
                marker.otherDot.setVisible(false);
            } else {
                marker.cwDot.setVisible(false);
                marker.otherDot.setVisible(true);
            }
        }
        break;
    }
    // On no row the offset stays 0: the marker goes to the left end of whatever row it was on.
    const float x = dialX(offset, markerScale);
    marker.line.setX1(x);
    marker.line.setX2(x);
}
