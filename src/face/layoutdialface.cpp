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

constexpr float rowStartX = 360; // every row starts here, whatever its base frequency
constexpr int tickReach = 120;   // a tick runs this far above and below its row line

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

struct RowLayout
{
    int rowY;
    std::size_t band; // index in bandRows: base frequency and scale, shared with the marker
    std::span<const SegmentEnd> segments; // left to right
    std::span<const TickPlace> ticks;     // left to right
};

constexpr std::array<SegmentEnd, 1> segments160{{{"ln160ph_all", 2.000}}};
constexpr std::array<SegmentEnd, 7> segments80{{
    {"ln80cw_ext", 3.525},
    {"ln80cw_all", 3.675},
    {"ln80cw_nov", 3.725},
    {"ln80cw2_all", 3.750},
    {"ln80ph_ext", 3.775},
    {"ln80ph_adv", 3.850},
    {"ln80ph_all", 4.000},
}};
constexpr std::array<SegmentEnd, 5> segments40{{
    {"ln40cw_ext", 7.025},
    {"ln40cw_all", 7.100},
    {"ln40cw_nov", 7.150},
    {"ln40ph_adv", 7.225},
    {"ln40ph_all", 7.300},
}};
constexpr std::array<SegmentEnd, 1> segments30{{{"ln30cw_all", 10.150}}};
constexpr std::array<SegmentEnd, 5> segments20{{
    {"ln20cw_ext", 14.025},
    {"ln20cw_all", 14.150},
    {"ln20ph_ext", 14.175},
    {"ln20ph_adv", 14.225},
    {"ln20ph_all", 14.350},
}};
constexpr std::array<SegmentEnd, 2> segments17{{{"ln17cw_all", 18.110}, {"ln17ph_all", 18.168}}};
constexpr std::array<SegmentEnd, 6> segments15{{
    {"ln15cw_ext", 21.025},
    {"ln15cw_all", 21.100},
    {"ln15cw_nov", 21.200},
    {"ln15ph_ext", 21.225},
    {"ln15ph_adv", 21.300},
    {"ln15ph_all", 21.450},
}};
constexpr std::array<SegmentEnd, 2> segments12{{{"ln12cw_all", 24.930}, {"ln12ph_all", 24.990}}};
constexpr std::array<SegmentEnd, 4> segments10a{{
    {"ln10cw_all", 28.100},
    {"ln10cw_nov", 28.300},
    {"ln10ph_nov", 28.500},
    {"ln10aph_all", 29.000},
}};
constexpr std::array<SegmentEnd, 1> segments10b{{{"ln10fph_all", 29.700}}};

constexpr std::array<TickPlace, 3> ticks160{{
    {"ln160tick1", 1.8},
    {"ln160tick2", 1.9},
    {"ln160tick3", 2.0},
}};
constexpr std::array<TickPlace, 6> ticks80{{
    {"ln80tick1", 3.5},
    {"ln80tick2", 3.6},
    {"ln80tick3", 3.7},
    {"ln80tick4", 3.8},
    {"ln80tick5", 3.9},
    {"ln80tick6", 4.0},
}};
constexpr std::array<TickPlace, 4> ticks40{{
    {"ln40tick1", 7.0},
    {"ln40tick2", 7.1},
    {"ln40tick3", 7.2},
    {"ln40tick4", 7.3},
}};
constexpr std::array<TickPlace, 2> ticks30{{{"ln30tick1", 10.1}, {"ln30tick2", 10.15}}};
constexpr std::array<TickPlace, 5> ticks20{{
    {"ln20tick1", 14.0},
    {"ln20tick2", 14.1},
    {"ln20tick3", 14.2},
    {"ln20tick4", 14.3},
    {"ln20tick5", 14.35},
}};
constexpr std::array<TickPlace, 2> ticks17{{{"ln17tick1", 18.068}, {"ln17tick2", 18.168}}};
constexpr std::array<TickPlace, 6> ticks15{{
    {"ln15tick1", 21.0},
    {"ln15tick2", 21.1},
    {"ln15tick3", 21.2},
    {"ln15tick4", 21.3},
    {"ln15tick5", 21.4},
    {"ln15tick6", 21.45},
}};
constexpr std::array<TickPlace, 2> ticks12{{{"ln12tick1", 24.89}, {"ln12tick2", 24.99}}};
constexpr std::array<TickPlace, 6> ticks10a{{
    {"ln10tick1", 28.0},
    {"ln10tick2", 28.2},
    {"ln10tick3", 28.4},
    {"ln10tick4", 28.6},
    {"ln10tick5", 28.8},
    {"ln10tick6", 29.0},
}};
constexpr std::array<TickPlace, 5> ticks10b{{
    {"ln10tick7", 29.0},
    {"ln10tick8", 29.2},
    {"ln10tick9", 29.4},
    {"ln10tick10", 29.6},
    {"ln10tick11", 29.7},
}};

// The rows in the order they are laid out, each on the band row whose base frequency and scale
// the marker uses too (the 10 m rows run at half scale to fit the face).
constexpr std::array<RowLayout, 10> rows{{
    {row160, 0, segments160, ticks160},
    {row80, 1, segments80, ticks80},
    {row40, 2, segments40, ticks40},
    {row30, 3, segments30, ticks30},
    {row20, 4, segments20, ticks20},
    {row17, 5, segments17, ticks17},
    {row15, 6, segments15, ticks15},
    {row12, 7, segments12, ticks12},
    {row10a, 8, segments10a, ticks10a},
    {row10b, 9, segments10b, ticks10b},
}};

// Where a frequency of the row lies along it.
float placeOnRow(const RowLayout& row, double mhz)
{
    const BandRow& band = bandRows[row.band];
    return dialX(mhz - band.baseFrequency, band.markerScale);
}

// Each segment starts at the end read back from the one before it, so a row is one chain with
// no gap or overlap even where an end does not fall on a whole twip.
void layOutSegments(DialFace& face, const RowLayout& row)
{
    const Line* previous = nullptr;
    for (const SegmentEnd& segment : row.segments) {
        Line& line = face.find<Line>(segment.line);
        line.setX1(previous ? previous->x2() : rowStartX);
        line.setX2(placeOnRow(row, segment.endMhz));
        previous = &line;
    }
}

void layOutTicks(DialFace& face, const RowLayout& row)
{
    std::vector<Line*> ticks;
    ticks.reserve(row.ticks.size());
    for (const TickPlace& place : row.ticks) {
        Line& tick = face.find<Line>(place.line);
        tick.setX1(placeOnRow(row, place.mhz));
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
    for (const RowLayout& row : rows)
        layOutSegments(face, row);
    for (const RowLayout& row : rows)
        layOutTicks(face, row);
}
