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

std::span<const FaceTextBox> faceTextBoxes(); // Text1, Text2, Text3
std::span<const FaceButton> faceButtons();    // Command2, Command1

// The panel Frame1 as the window creates it (Load moves it to 100, 100).
inline constexpr TwipRect frameCreated{120, 0, 10815, 6855};
inline constexpr int frameLoadedLeft = 100;
inline constexpr int frameLoadedTop = 100;

// The window's client area.
inline constexpr int clientWidth = 11040;
inline constexpr int clientHeight = 6945;
