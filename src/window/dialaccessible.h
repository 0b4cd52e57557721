// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "bandplannotes.h"

#include <string>

class DialFace;
class Element;
class FacePanel;
class Line;
class QWidget;
class TextBox;
struct TickDisplay;

// Gives the widget of one of the face's readouts or buttons its accessible name and description.
// The widgets of other elements are left alone.
void nameForAssistiveTechnology(QWidget& widget, const DialFace& face, const Element& element);

// Gives the status line its accessible name; its text is what it says.
void nameStatusLineForAssistiveTechnology(QWidget& widget);

// The display as assistive technology sees it: the window is a frame named by its title, and
// the face panel in it a group named "Band dial", holding the readouts and buttons, whose
// description says what the dial shows ("20 metre band. 14.070-14.095: Data").
// The window reports every element change and calls flush() once the changes are applied. The
// words are worked out again only when the marker, a note or the frequency readout changed, and
// set, which sends the description change event, only when they differ.
class DialAccessible
{
public:
    DialAccessible(FacePanel& panel, const TickDisplay& display);
    DialAccessible(const DialAccessible&) = delete;
    DialAccessible& operator=(const DialAccessible&) = delete;

    void elementChanging(const Element& element);
    // `dialPlaced`: the changes came with the dial placed for them. A frequency readout
    // that went ahead of the marker (the tick's mode not in yet) waits for it, so the dial is
    // never described as the readout's frequency on the marker's old place.
    void flush(bool dialPlaced = true);

private:
    void describe();

    FacePanel& m_panel;
    const Line& m_marker;
    const TextBox& m_readout;
    NoteLabels m_notes{};
    std::string m_readoutDescribed; // the readout's text when the words were last worked out
    bool m_dialChanged = false;
    bool m_readoutWritten = false;
};
