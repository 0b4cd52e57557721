// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "dialface.h"

#include "bandrows.h"
#include "facemakers.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

// The segment lines and ticks of the rows from 160 m to 10 m are placed by the scale rule at
// load rather than stored as twips, so that every segment end and tick stands exactly where the
// marker would stand for the same frequency. The 6 m row is drawn as created and is not here.

namespace {

using namespace facemakers;

constexpr int tickReach = 120; // a tick runs this far above and below its row line

// A segment line and the frequency where it ends; it starts where the one before it ends.
struct SegmentEnd
{
    std::string_view line;
    double endMhz;
};

// A tick line and the frequency it marks.
struct TickPlace
{
    std::string_view line;
    double mhz;
};

// What the face lays out on one band row; the row itself gives the base frequency and scale.
struct RowLayout
{
    int rowY;
    std::span<const SegmentEnd> segments; // left to right
    std::span<const TickPlace> ticks;     // left to right
};

constexpr auto segments160 = std::to_array<SegmentEnd>({{"ln160ph_all", 2.000}});
constexpr auto segments80 = std::to_array<SegmentEnd>({
    {"ln80cw_ext", 3.525},
    {"ln80cw_all", 3.675},
    {"ln80cw_nov", 3.725},
    {"ln80cw2_all", 3.750},
    {"ln80ph_ext", 3.775},
    {"ln80ph_adv", 3.850},
    {"ln80ph_all", 4.000},
});
constexpr auto segments40 = std::to_array<SegmentEnd>({
    {"ln40cw_ext", 7.025},
    {"ln40cw_all", 7.100},
    {"ln40cw_nov", 7.150},
    {"ln40ph_adv", 7.225},
    {"ln40ph_all", 7.300},
});
constexpr auto segments30 = std::to_array<SegmentEnd>({{"ln30cw_all", 10.150}});
constexpr auto segments20 = std::to_array<SegmentEnd>({
    {"ln20cw_ext", 14.025},
    {"ln20cw_all", 14.150},
    {"ln20ph_ext", 14.175},
    {"ln20ph_adv", 14.225},
    {"ln20ph_all", 14.350},
});
constexpr auto segments17 =
    std::to_array<SegmentEnd>({{"ln17cw_all", 18.110}, {"ln17ph_all", 18.168}});
constexpr auto segments15 = std::to_array<SegmentEnd>({
    {"ln15cw_ext", 21.025},
    {"ln15cw_all", 21.100},
    {"ln15cw_nov", 21.200},
    {"ln15ph_ext", 21.225},
    {"ln15ph_adv", 21.300},
    {"ln15ph_all", 21.450},
});
constexpr auto segments12 =
    std::to_array<SegmentEnd>({{"ln12cw_all", 24.930}, {"ln12ph_all", 24.990}});
constexpr auto segments10a = std::to_array<SegmentEnd>({
    {"ln10cw_all", 28.100},
    {"ln10cw_nov", 28.300},
    {"ln10ph_nov", 28.500},
    {"ln10aph_all", 29.000},
});
constexpr auto segments10b = std::to_array<SegmentEnd>({{"ln10fph_all", 29.700}});

constexpr auto ticks160 = std::to_array<TickPlace>({
    {"ln160tick1", 1.8},
    {"ln160tick2", 1.9},
    {"ln160tick3", 2.0},
});
constexpr auto ticks80 = std::to_array<TickPlace>({
    {"ln80tick1", 3.5},
    {"ln80tick2", 3.6},
    {"ln80tick3", 3.7},
    {"ln80tick4", 3.8},
    {"ln80tick5", 3.9},
    {"ln80tick6", 4.0},
});
constexpr auto ticks40 = std::to_array<TickPlace>({
    {"ln40tick1", 7.0},
    {"ln40tick2", 7.1},
    {"ln40tick3", 7.2},
    {"ln40tick4", 7.3},
});
constexpr auto ticks30 = std::to_array<TickPlace>({{"ln30tick1", 10.1}, {"ln30tick2", 10.15}});
constexpr auto ticks20 = std::to_array<TickPlace>({
    {"ln20tick1", 14.0},
    {"ln20tick2", 14.1},
    {"ln20tick3", 14.2},
    {"ln20tick4", 14.3},
    {"ln20tick5", 14.35},
});
constexpr auto ticks17 = std::to_array<TickPlace>({{"ln17tick1", 18.068}, {"ln17tick2", 18.168}});
constexpr auto ticks15 = std::to_array<TickPlace>({
    {"ln15tick1", 21.0},
    {"ln15tick2", 21.1},
    {"ln15tick3", 21.2},
    {"ln15tick4", 21.3},
    {"ln15tick5", 21.4},
    {"ln15tick6", 21.45},
});
constexpr auto ticks12 = std::to_array<TickPlace>({{"ln12tick1", 24.89}, {"ln12tick2", 24.99}});
constexpr auto ticks10a = std::to_array<TickPlace>({
    {"ln10tick1", 28.0},
    {"ln10tick2", 28.2},
    {"ln10tick3", 28.4},
    {"ln10tick4", 28.6},
    {"ln10tick5", 28.8},
    {"ln10tick6", 29.0},
});
constexpr auto ticks10b = std::to_array<TickPlace>({
    {"ln10tick7", 29.0},
    {"ln10tick8", 29.2},
    {"ln10tick9", 29.4},
    {"ln10tick10", 29.6},
    {"ln10tick11", 29.7},
});

// The rows from 160 m to 10 m, one entry per band row in the order of the band-row table, which
// gives each its base frequency and scale (the 10 m rows run at half scale to fit the face). The
// 6 m row, the table's last, is drawn as created and has no entry.
constexpr auto rowLayouts = std::to_array<RowLayout>({
    {row160, segments160, ticks160},
    {row80, segments80, ticks80},
    {row40, segments40, ticks40},
    {row30, segments30, ticks30},
    {row20, segments20, ticks20},
    {row17, segments17, ticks17},
    {row15, segments15, ticks15},
    {row12, segments12, ticks12},
    {row10a, segments10a, ticks10a},
    {row10b, segments10b, ticks10b},
});

// Calls step(band row, its layout) for each laid-out row, walking the band-row table.
template <typename Step> constexpr void forEachLaidOutRow(Step step)
{
    auto layout = rowLayouts.begin();
    for (const BandRow& band : bandRows) {
        if (layout == rowLayouts.end())
            return;
        step(band, *layout++);
    }
}

// Each entry covers the band row it is paired with: its first tick stands on the row's base
// frequency and its last segment ends at the row's upper bound.
constexpr bool layoutsCoverTheirRows()
{
    bool cover = true;
    forEachLaidOutRow([&cover](const BandRow& band, const RowLayout& row) {
        cover = cover && row.ticks.front().mhz == band.baseFrequency &&
                row.segments.back().endMhz == band.upperBound;
    });
    return cover;
}
static_assert(layoutsCoverTheirRows(), "a row layout is paired with another band row");

// Where a frequency of the row lies along it.
float placeOnRow(const BandRow& band, double mhz)
{
    return dialX(mhz - band.baseFrequency, band.markerScale);
}

// Each segment starts at the end read back from the one before it, so a row is one chain with
// no gap or overlap even where an end does not fall on a whole twip. The first starts at the
// row's base frequency.
void layOutSegments(DialFace& face, const BandRow& band, const RowLayout& row)
{
    const Line* previous = nullptr;
    for (const SegmentEnd& segment : row.segments) {
        Line& line = face.find<Line>(segment.line);
        line.setX1(previous ? previous->x2() : placeOnRow(band, band.baseFrequency));
        line.setX2(placeOnRow(band, segment.endMhz));
        previous = &line;
    }
}

void layOutTicks(DialFace& face, const BandRow& band, const RowLayout& row)
{
    std::vector<Line*> ticks;
    ticks.reserve(row.ticks.size());
    for (const TickPlace& place : row.ticks) {
        Line& tick = face.find<Line>(place.line);
        tick.setX1(placeOnRow(band, place.mhz));
        tick.setX2(tick.x1()); // vertical: the bottom end takes the top end's x as stored
        ticks.push_back(&tick);
    }
    for (Line* tick : ticks)
        tick->setY1(float(row.rowY - tickReach));
    for (Line* tick : ticks)
        tick->setY2(float(row.rowY + tickReach));
}

} // namespace

void LayoutDialFace(DialFace& face)
{
    forEachLaidOutRow(
        [&face](const BandRow& band, const RowLayout& row) { layOutSegments(face, band, row); });
    forEachLaidOutRow(
        [&face](const BandRow& band, const RowLayout& row) { layOutTicks(face, band, row); });
}
