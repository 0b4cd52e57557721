// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "facedata.h"

#include "bandrows.h"
#include "facemakers.h"

#include <algorithm>
#include <array>

// The dial face as it is created with the window. One list, top of the stack first: where two
// items overlap, the earlier one is drawn over the later. The order looks arbitrary, but the
// overlaps it decides show on the dial (the 6 m row over the marker, the marker over the notes,
// two data notes under everything but the backlight), so it is kept item for item.

namespace {

using namespace facemakers;
using namespace colours;

// std::to_array takes the length from the list, so items are added or dropped without a count, and
// each maker runs at compile time. Example: bandLabel("Label80", "6", 120, row6, 255) with row6 at
// 6480 gives the box {120, 6360, 255, 255}, its top 120 above the row line and one text line high.
// Notes come out hidden with empty captions, ticks with default ends, segments collapsed at their
// row start. A name other code looks up must stay present, or that lookup throws, and unique, or
// the first match is taken.
constexpr auto stack = std::to_array<FaceItem>({
    // The 6 m row: its scale labels and ticks lie over the marker, which crosses them.
    scaleLabel("Label83", "53.0", 4560, 6600, 375),
    scaleLabel("Label82", "52.0", 3120, 6600, 375),
    scaleLabel("Label81", "51.0", 1680, 6600, 375),
    line("Line6", {6160, 6360, 6160, 6600}, black, 1),
    line("Line5", {4710, 6360, 4710, 6600}, black, 1),
    line("Line4", {3260, 6360, 3260, 6600}, black, 1),
    line("Line3", {360, 6360, 360, 6600}, black, 1),
    line("Line2", {1810, 6360, 1810, 6600}, black, 1),
    bandLabel("Label80", "6", 120, row6, 255),
    scaleLabel("Label79", "54.0", 6000, 6600, 375),
    scaleLabel("Label78", "50.0", 240, 6600, 375),
    line("Line1", {360, row6, 6160, row6}, all, phone),
    // The credit line and the band labels.
    plainLabel("Label76", "Dialvane by Korvath", {7560, 120, 3135, 375}, {12, true, true}),
    bandLabel("Label72", "10", 120, row10b, 255),
    bandLabel("Label71", "10", 120, row10a, 255),
    bandLabel("Label70", "12", 120, row12, 255),
    bandLabel("Label69", "15", 120, row15, 255),
    bandLabel("Label68", "17", 120, row17, 255),
    bandLabel("Label67", "20", 120, row20, 255),
    bandLabel("Label66", "30", 120, row30, 255),
    bandLabel("Label65", "80", 120, row80, 255),
    bandLabel("Label64", "40", 120, row40, 255),
    bandLabel("Label63", "160", 0, row160, 375),
    // The marker lies over every note.
    line(facenames::marker, {1200, 2160, 1200, 2640}, red, 2),
    note("lblRepeaterOut1", 6720, 5640, 2415),
    note("lblFMSimplex1", 6360, 5640, 1455),
    note("lblRepeaterIn1", 5520, 5640, 2295),
    note("lblSat1", 3360, 5640, 2535),
    note("lblAM4", 600, 5640, 1455),
    note("lblSSTV5", 7080, 5040, 1095),
    note("lblBeacon2", 2280, 5040, 2055),
    note("lblAutoData9", 1560, 5040, 3855),
    note("lblData8", 1320, 5040, 1575),
    note("lblQRPCW4", 960, 5040, 1815),
    note("lblAutoData8", 1200, 4440, 3735),
    note("lblData7", 1080, 4440, 1575),
    note("lblQRPSSB4", 7920, 3840, 1935),
    note("lblSSTV4", 7320, 3840, 1095),
    note("lblAutoData7", 2160, 3840, 3735),
    note("lblData6", 1800, 3840, 1575),
    note("lblQRPCW3", 1440, 3840, 1815),
    note("lblAutoData6", 1200, 3240, 3735),
    note("lblData5", 960, 3240, 1575),
    note("lblQRPSSB3", 6120, 2640, 1935),
    note("lblAutoData5", 2520, 2640, 3855),
    note("lblBeacon1", 2400, 2640, 2175),
    note("lblAutodata4", 2280, 2640, 3855),
    note("lblQRPCW2", 1680, 2640, 1815),
    note("lblAutoData3", 1200, 2040, 3855),
    note("lblData3", 960, 2040, 1575),
    note("lblQRPCW1", 480, 2040, 1815),
    note("lblQRPSSB2", 6000, 1440, 1815),
    note("lblSSTV2", 3840, 1440, 975),
    note("lblQRPNov2", 2640, 1440, 2895),
    note("lblAutoData2", 2400, 1440, 3615),
    note("lblData2", 1920, 1440, 1455),
    note("lblQRPCWRTTYDX1", 1200, 1440, 2895),
    note("lblQRPSSB1", 8280, 840, 1815),
    note("lblSSTV1", 7200, 840, 1575),
    note("lblQRPNov1", 4560, 840, 2775),
    note("lblAM1", 8280, 840, 1335),
    note("lblAM2", 6120, 1440, 1335),
    note("lblAM3", 6000, 2640, 1455),
    scaleLabel("Label60", "3.675", 3600, 1320, 495),
    note("lblAutoData1", 2760, 840, 3735),
    note("lblCWPHWB2", 1440, 240, 3255),
    note("lblCWPHWB1", 1320, 240, 5175),
    note("lblQRPSSB5", 4200, 5040, 2775),
    scaleLabel("Label77", "14.025", 720, 3120, 495),
    dot("Shape13", 1560, row10a, blue),
    dot("Shape29", 960, row30, green),
    dot("Shape28", 3840, row160, green),
    dot("Shape27", 960, row160, blue),
    segment("ln80cw2_all", row80, all, cw),
    note("lblCWDataNB1", 360, 240, 7335),
    scaleLabel("Label75", "2.0", 4200, 720, 255),
    tick("ln160tick3"),
    tick("ln160tick2"),
    scaleLabel("Label74", "1.9", 2160, 720, 495),
    scaleLabel("Label73", "1.8", 240, 720, 375),
    tick("ln160tick1"),
    segment("ln160ph_all", row160, all, phone),
    dot("Shape5", 8760, row80, green),
    dot("Shape3", 1080, row80, blue),
    dot("Shape6", 5640, row40, green),
    dot("Shape2", 1320, row40, blue),
    dot("Shape1", 600, row30, blue),
    dot("Shape8", 5760, row20, green),
    dot("Shape4", 1200, row20, blue),
    dot("Shape9", 1920, row17, green),
    dot("Shape10", 900, row17, blue),
    dot("Shape14", 5760, row15, green),
    dot("Shape11", 1440, row15, blue),
    dot("Shape12", 840, row12, blue),
    dot("Shape15", 1800, row12, green),
    dot("Shape16", 7440, row10a, green),
    segment("ln10aph_all", row10a, all, phone),
    dot("Shape17", 3360, row10b, green),
    dot("Shape18", 1680, row10b, blue),
    segment("ln10fph_all", row10b, all, phone),
    note("lblSSTV3", 4920, 2640, 1575),
    note("lblCWDX1", 360, 840, 2295),
    note("lblPHDXWin1", 6240, 840, 1935),
    scaleLabel("Label62", "3.525", 720, 1320, 495),
    segment("ln80cw_ext", row80, ext, cw),
    scaleLabel("Label61", "3.725", 4680, 1320, 495),
    plainLabel("Label59", "MHz", {6360, 3360, 975, 375}, {18, true}),
    scaleLabel("Label58", "28.1", 1200, 5520, 495),
    scaleLabel("Label57", "28.5", 5280, 5520, 495),
    scaleLabel("Label56", "28.3", 3240, 5520, 495),
    scaleLabel("Label55", "21.025", 720, 4320, 495),
    scaleLabel("Label54", "7.025", 720, 1920, 495),
    scaleLabel("Label53", "14.225", 4800, 3120, 495),
    scaleLabel("Label52", "14.175", 3600, 3120, 495),
    scaleLabel("Label51", "3.850", 7080, 1320, 495),
    scaleLabel("Label50", "3.775", 5760, 1320, 495),
    scaleLabel("Label49", "7.225", 4680, 1920, 495),
    scaleLabel("Label48", "21.225", 4680, 4320, 495),
    scaleLabel("Label47", "29.7", 7200, 6120, 495),
    legendCaption("Label27", "Extra, Adv, Gen, Nov, Tech+", 3000, 2175),
    swatch("Shape21", 3000, pink),
    legendCaption("Label26", "Extra, Adv and General", 2640, 1935),
    legendCaption("Label25", "Extra and Advanced", 2280, 1575),
    legendCaption("Label24", "Extra", 1920, 375),
    swatch("Shape20", 2640, black),
    swatch("Shape19", 2280, blue),
    swatch("Shape7", 1920, green),
    segment("ln40cw_ext", row40, ext, cw),
    segment("ln40ph_adv", row40, adv, phone),
    segment("ln80cw_nov", row80, nov, cw),
    scaleLabel("Label23", "10.15", 1200, 2520, 495),
    scaleLabel("Label22", "14.35", 7080, 3120, 495),
    scaleLabel("Label21", "18.168", 2160, 3720, 495),
    segment("ln40cw_nov", row40, nov, cw),
    segment("ln20cw_ext", row20, ext, cw),
    segment("ln20ph_adv", row20, adv, phone),
    segment("ln20ph_ext", row20, ext, phone),
    tick("ln20tick5"),
    scaleLabel("Label20", "14.3", 6240, 3120, 375),
    scaleLabel("Label19", "14.2", 4200, 3120, 375),
    scaleLabel("Label18", "14.1", 2160, 3120, 375),
    tick("ln30tick2"),
    segment("ln80cw_all", row80, all, cw),
    segment("ln80ph_all", row80, all, phone),
    scaleLabel("Label1", "3.5", 240, 1320, 735),
    tick("ln80tick1"),
    scaleLabel("Label2", "7.0", 240, 1920, 255),
    scaleLabel("Label3", "10.1", 240, 2520, 375),
    scaleLabel("Label4", "14.0", 240, 3120, 375),
    scaleLabel("Label5", "18.068", 240, 3720, 615),
    scaleLabel("Label6", "21.0", 240, 4320, 375),
    scaleLabel("Label7", "24.890", 240, 4920, 495),
    scaleLabel("Label8", "28.0", 240, 5520, 495),
    scaleLabel("Label9", "29.0", 240, 6120, 495),
    tick("ln80tick6"),
    tick("ln80tick2"),
    tick("ln80tick3"),
    tick("ln80tick4"),
    tick("ln80tick5"),
    tick("ln40tick1"),
    segment("ln40ph_all", row40, all, phone),
    segment("ln40cw_all", row40, all, cw),
    tick("ln40tick2"),
    tick("ln40tick3"),
    tick("ln40tick4"),
    tick("ln30tick1"),
    tick("ln20tick1"),
    segment("ln20cw_all", row20, all, cw),
    tick("ln20tick2"),
    tick("ln20tick3"),
    tick("ln20tick4"),
    segment("ln20ph_all", row20, all, phone),
    tick("ln17tick1"),
    segment("ln17ph_all", row17, all, phone),
    segment("ln17cw_all", row17, all, cw),
    tick("ln17tick2"),
    tick("ln15tick1"),
    segment("ln15cw_all", row15, all, cw),
    tick("ln15tick6"),
    tick("ln15tick2"),
    tick("ln15tick3"),
    tick("ln15tick4"),
    tick("ln15tick5"),
    tick("ln12tick1"),
    segment("ln12ph_all", row12, all, phone),
    segment("ln12cw_all", row12, all, cw),
    tick("ln12tick2"),
    tick("ln10tick1"),
    segment("ln10cw_all", row10a, all, cw),
    tick("ln10tick6"),
    tick("ln10tick2"),
    tick("ln10tick3"),
    tick("ln10tick4"),
    tick("ln10tick5"),
    tick("ln10tick7"),
    tick("ln10tick8"),
    tick("ln10tick9"),
    tick("ln10tick10"),
    tick("ln10tick11"),
    scaleLabel("Label10", "3.6", 2280, 1320, 255),
    scaleLabel("Label11", "3.7", 4200, 1320, 375),
    scaleLabel("Label12", "3.8", 6240, 1320, 375),
    scaleLabel("Label13", "3.9", 8280, 1320, 375),
    scaleLabel("Label14", "4.0", 10320, 1320, 255),
    scaleLabel("Label15", "7.1", 2280, 1920, 375),
    scaleLabel("Label16", "7.2", 4200, 1920, 375),
    scaleLabel("Label17", "7.3", 6240, 1920, 375),
    segment("ln80ph_adv", row80, adv, phone),
    segment("ln80ph_ext", row80, ext, phone),
    segment("ln30cw_all", row30, all, cw),
    scaleLabel("Label28", "21.1", 2160, 4320, 495),
    scaleLabel("Label29", "21.2", 4200, 4320, 495),
    scaleLabel("Label30", "21.3", 6240, 4320, 495),
    scaleLabel("Label31", "21.4", 8160, 4320, 495),
    scaleLabel("Label32", "21.45", 9240, 4320, 495),
    scaleLabel("Label33", "24.990", 2160, 4920, 615),
    scaleLabel("Label34", "14.15", 3120, 3120, 495),
    scaleLabel("Label35", "7.15", 3240, 1920, 375),
    scaleLabel("Label36", "3.75", 5280, 1320, 495),
    scaleLabel("Label37", "18.110", 1080, 3720, 495),
    scaleLabel("Label38", "24.930", 960, 4920, 495),
    segment("ln15cw_ext", row15, ext, cw),
    segment("ln15ph_ext", row15, ext, phone),
    segment("ln15ph_adv", row15, adv, phone),
    scaleLabel("Label39", "28.2", 2160, 5520, 615),
    scaleLabel("Label40", "28.4", 4200, 5520, 495),
    scaleLabel("Label41", "28.6", 6240, 5520, 495),
    scaleLabel("Label42", "28.8", 8160, 5520, 495),
    scaleLabel("Label43", "29.0", 10200, 5520, 495),
    segment("ln10cw_nov", row10a, nov, cw),
    segment("ln10ph_nov", row10a, nov, phone),
    scaleLabel("Label44", "29.2", 2160, 6120, 495),
    scaleLabel("Label45", "29.4", 4200, 6120, 495),
    scaleLabel("Label46", "29.6", 6240, 6120, 495),
    segment("ln15cw_nov", row15, nov, cw),
    segment("ln15ph_all", row15, all, phone),
    note("lblData1", 1920, 840, 2775, Alignment::Centre),
    note("lblData4", 1920, 2640, 1575),
    image(facenames::backlight, {0, 240, 11160, 6600}),
});

// The frequency readout starts showing 10.14000, right-aligned in 18 pt bold with a single border;
// the VFO and mode readouts start with their own names as text, in 9.75 pt bold, left-aligned and
// borderless. This order is the one faceReadouts returns and DialFace::readouts keeps; DialFace
// reaches each readout by its facenames entry, not by position.
constexpr auto readouts = std::to_array<FaceTextBox>({
    {facenames::frequencyReadout,
     {4560, 3360, 1695, 495},
     "10.14000",
     {{18, true}, Alignment::Right, BorderStyle::Single}},
    {facenames::vfoReadout,
     {7680, 3480, 975, 285},
     "Text2",
     {{9.75, true}, Alignment::Left, BorderStyle::None}},
    {facenames::modeReadout,
     {8760, 3480, 615, 285},
     "Text3",
     {{9.75, true}, Alignment::Left, BorderStyle::None}},
});

// Both buttons are 1215 by 375 with the same top 5880: the lights button spans 7920 to 9135,
// leaving a gap of 105 before the exit button at 9240. This order is the one DialFace::buttons
// returns.
constexpr auto buttons = std::to_array<FaceButton>({
    {facenames::lightsButton, {7920, 5880, 1215, 375}, "Lights on/off"},
    {facenames::exitButton, {9240, 5880, 1215, 375}, "Exit"},
});

// The number a shape's name ends in: "Shape27" is 27.
constexpr int shapeNumber(std::string_view name)
{
    // Reads from the first digit to the end of the name, so every character from there on must be
    // a digit. For "Shape27" the first digit is at index 5, the rest is "27", and number goes 0,
    // 2, 27. A name with no digit hands npos to substr, which throws out_of_range; during constant
    // evaluation that stops the build.
    int number = 0;
    for (const char digit : name.substr(name.find_first_of("0123456789")))
        number = number * 10 + (digit - '0');
    return number;
}

// constexpr so the same test can size the array and drive the fill loop below.
constexpr bool hasDots(const BandRow& row)
{
    // A row counts as having dots when its cwDot is non-empty; its otherDot is then taken along
    // without a check of its own, so a row must name both dots or neither.
    return !row.cwDot.empty();
}

// The mode dots are the dot pairs of the band rows, in the order the window's Load hides them:
// by shape number.
constexpr auto modeDots = [] {
    // The length is fixed at compile time, two slots per row that hasDots accepts, so bandRows
    // must be usable in constant expressions for this to compile. The slots start as empty views.
    // The lambda is called at once, so modeDots is the finished array, built entirely during
    // compilation.
    std::array<std::string_view, 2 * std::ranges::count_if(bandRows, hasDots)> dots{};
    // Counting and filling both test hasDots, so next reaches exactly the end of the array and
    // never writes past it.
    auto next = dots.begin();
    for (const BandRow& row : bandRows) {
        // Each accepted row adds its cwDot then its otherDot; the sort below replaces this order.
        if (!hasDots(row))
            continue;
        *next++ = row.cwDot;
        *next++ = row.otherDot;
    }
    // Sorted by the number shapeNumber projects, not by text: "Shape5" comes before "Shape13"
    // although it is greater as a string. std::ranges::sort is not stable, so two names with the
    // same number would end up in an unspecified order.
    std::ranges::sort(dots, {}, shapeNumber);
    return dots;
}();

} // namespace

// Each accessor returns a view of an array with static storage duration, so the span stays valid
// for the whole run and every call sees the same data.
std::span<const FaceItem> faceStack()
{
    return stack;
}

std::span<const FaceTextBox> faceReadouts()
{
    return readouts;
}

std::span<const FaceButton> faceButtons()
{
    return buttons;
}

// Only names; DialFace turns each into a Shape reference in this order and throws if one is
// missing from the stack or is not a shape.
std::span<const std::string_view> faceModeDots()
{
    return modeDots;
}
