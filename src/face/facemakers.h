// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "bandrows.h"
#include "facedata.h"

#include <string_view>

// Small builders for the face items, one per kind of thing printed on the dial, so that the face
// list reads as one line per element. They fill in the looks each kind shares; the values that
// differ from element to element are their arguments.
namespace facemakers {

// The row line of each band row: its segments lie on it, its ticks stand over it, and its band
// label, dots, scale labels and notes are placed relative to it.
inline constexpr int row160 = 600;
inline constexpr int row80 = 1200;
inline constexpr int row40 = 1800;
inline constexpr int row30 = 2400;
inline constexpr int row20 = 3000;
inline constexpr int row17 = 3600;
inline constexpr int row15 = 4200;
inline constexpr int row12 = 4800;
inline constexpr int row10a = 5400; // 28 - 29 MHz
inline constexpr int row10b = 6000; // 29 - 29.7 MHz
inline constexpr int row6 = 6480;

// Segment colours by licence class: who may operate on that stretch of the band.
inline constexpr Rgb ext = colours::green;   // Extra
inline constexpr Rgb adv = colours::blue;    // Extra and Advanced
inline constexpr Rgb all = colours::black;   // Extra, Adv and General
inline constexpr Rgb nov = colours::magenta; // Extra, Adv, Gen, Nov, Tech+

// Segment thickness tells CW from phone, in pixels.
inline constexpr int cw = 1;
inline constexpr int phone = 3;

inline constexpr int textHeight = 255; // one line of 8.25 pt text
inline constexpr FontSpec regular{};
inline constexpr FontSpec bold{8.25, true};

constexpr FaceItem plainLabel(std::string_view name, std::string_view caption, TwipRect box,
                              FontSpec font)
{
    return FaceItem{.name = name,
                    .kind = ElementKind::Label,
                    .box = box,
                    .caption = caption,
                    .label = LabelStyle{.font = font, .backStyle = BackStyle::Transparent}};
}

// The bold band name at the left end of a row, its top 120 above the row line.
constexpr FaceItem bandLabel(std::string_view name, std::string_view caption, int left, int rowY,
                             int width)
{
    return plainLabel(name, caption, TwipRect{left, rowY - 120, width, textHeight}, bold);
}

// A frequency printed under the tick or segment end it names.
constexpr FaceItem scaleLabel(std::string_view name, std::string_view caption, int left, int top,
                              int width)
{
    return plainLabel(name, caption, TwipRect{left, top, width, textHeight}, regular);
}

// The words of the licence-class legend, right of their swatch.
constexpr FaceItem legendCaption(std::string_view name, std::string_view caption, int top,
                                 int width)
{
    return plainLabel(name, caption, TwipRect{8520, top, width, textHeight}, regular);
}

// A band-plan note: a pale yellow box, hidden until the tuned frequency enters its window. The
// caption stays empty here because the note table owns it.
constexpr FaceItem note(std::string_view name, int left, int top, int width,
                        Alignment alignment = Alignment::Left)
{
    return FaceItem{.name = name,
                    .kind = ElementKind::Label,
                    .box = TwipRect{left, top, width, textHeight},
                    .label = LabelStyle{.backStyle = BackStyle::Opaque,
                                        .backColour = colours::paleYellow,
                                        .alignment = alignment},
                    .visible = false};
}

// A legend swatch in the colour of a licence class.
constexpr FaceItem swatch(std::string_view name, int top, Rgb fill)
{
    return FaceItem{.name = name,
                    .kind = ElementKind::Shape,
                    .box = TwipRect{8160, top, 255, 255},
                    .colour = fill,
                    .figure = Figure::Rectangle};
}

// A mode dot: a circle 135 across centred in its box, which sits on the row line. Created
// shown; the window's Load hides all twenty.
constexpr FaceItem dot(std::string_view name, int left, int rowY, Rgb fill)
{
    return FaceItem{.name = name,
                    .kind = ElementKind::Shape,
                    .box = TwipRect{left, rowY - 120, 135, 255},
                    .colour = fill,
                    .figure = Figure::Circle};
}

constexpr FaceItem line(std::string_view name, LineEnds ends, Rgb colour, int width)
{
    return FaceItem{.name = name,
                    .kind = ElementKind::Line,
                    .ends = ends,
                    .colour = colour,
                    .lineWidth = width};
}

// A segment of a row line. It is created on its row at the row's left end, where the scale rule
// puts the base frequency; LayoutDialFace sets its X values at load.
constexpr FaceItem segment(std::string_view name, int rowY, Rgb colour, int width)
{
    constexpr float rowStart = dialX(0, 1);
    return line(name, LineEnds{rowStart, float(rowY), rowStart, float(rowY)}, colour, width);
}

// A tick of the rows from 160 m to 10 m; LayoutDialFace sets all four coordinates at load.
constexpr FaceItem tick(std::string_view name)
{
    return line(name, LineEnds{}, colours::black, 1);
}

constexpr FaceItem image(std::string_view name, TwipRect box)
{
    return FaceItem{.name = name, .kind = ElementKind::Image, .box = box};
}

} // namespace facemakers
