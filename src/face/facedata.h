// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "element.h"

#include <span>
#include <string_view>

// One drawn element of the dial face as it is created with the window.
struct FaceItem
{
    std::string_view name;
    ElementKind kind = ElementKind::Label; // Label, Line, Shape or Image
    TwipRect box{};                        // labels, shapes and the image
    LineEnds ends{};                       // lines, as created
    std::string_view caption{};            // labels; a note takes its caption from the note table
    LabelStyle label{};                    // labels
    Rgb colour = colours::black;           // line colour, or shape fill
    int lineWidth = 1;                     // lines, in pixels
    Figure figure = Figure::Rectangle;     // shapes
    bool visible = true;
};

// Every label, line, shape and the picture box of the face panel, in stacking order: each item
// lies above every item after it. The list never changes while the display runs.
std::span<const FaceItem> faceStack();

// The readouts and buttons: real widgets that lie above everything drawn on the panel.
struct FaceTextBox
{
    std::string_view name;
    TwipRect box;
    std::string_view text;
    TextBoxStyle style;
};

struct FaceButton
{
    std::string_view name;
    TwipRect box;
    std::string_view caption;
};

std::span<const FaceTextBox> faceReadouts(); // frequency, VFO, mode
std::span<const FaceButton> faceButtons();   // lights, exit

// The twenty mode dots, in the order the window's Load hides them.
std::span<const std::string_view> faceModeDots();

// The names of the elements that the code addresses one by one. They are the elements' names in
// the face data; DialFace resolves each once, and everything else reaches them by type.
namespace facenames {
inline constexpr std::string_view panel = "Frame1";
inline constexpr std::string_view pollTimer = "Timer1";
inline constexpr std::string_view frequencyReadout = "Text1";
inline constexpr std::string_view vfoReadout = "Text2";
inline constexpr std::string_view modeReadout = "Text3";
inline constexpr std::string_view marker = "Line12";
inline constexpr std::string_view backlight = "Image1";
inline constexpr std::string_view lightsButton = "Command2";
inline constexpr std::string_view exitButton = "Command1";
} // namespace facenames

// The status line: a few words on port 1 and the radio, in the face's font, in free space beside
// the 12 m row, right of its scale and below the longest 12 m note, where no element of the face
// lies and no marker goes.
inline constexpr TwipRect statusLineBox{2880, 4710, 7800, 255};
inline constexpr FontSpec statusLineFont{};

// The face panel as the window creates it (Load moves it to 100, 100).
inline constexpr TwipRect panelCreated{120, 0, 10815, 6855};
inline constexpr int panelLoadedLeft = 100;
inline constexpr int panelLoadedTop = 100;

// Ten times a second the poll timer fires while it is enabled.
inline constexpr int pollIntervalMs = 100;

// The window's client area.
inline constexpr int clientWidth = 11040;
inline constexpr int clientHeight = 6945;
