// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "bandrows.h"

#include "element.h"

namespace {

// Only the 160 m row, the first, has its dots wired to the mode.
constexpr const BandRow* rowWithDots = &bandRows.front();

} // namespace

void PlaceTuningMarker(double frequency, std::string_view modeClass, double markerScale,
                       const TuningMarker& marker)
{
    double offset = 0;
    for (const BandRow& row : bandRows) {
        if (!row.holds(frequency))
            continue;
        offset = frequency - row.baseFrequency;
        // The scale passed in is 1; only the 10 m and 6 m rows compress their scale.
        if (row.markerScale != 1)
            markerScale = row.markerScale;
        marker.line.setY1(static_cast<float>(row.markerTop));
        marker.line.setY2(static_cast<float>(row.markerBottom));
        if (&row == rowWithDots) {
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
