// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "element.h"
#include "notefixture.h"
#include "polltick.h"

#include <initializer_list>

// Every element a poll tick reads or writes, standing alone, as the window holds them before the
// first answer: the poll timer enabled, the readouts with their creation texts, the marker on the
// 30 m row, the 160 m dots and every note hidden. Later changes are reported to the observer.
struct TickElements
{
    Timer pollTimer{"Timer1", 100};
    TextBox frequencyReadout{"Text1", {}, "10.14000", {}};
    TextBox vfoReadout{"Text2", {}, "Text2", {}};
    TextBox modeReadout{"Text3", {}, "Text3", {}};
    Line marker{"Line12", {1200, 2160, 1200, 2640}, colours::red, 2};
    Shape cwDot{"Shape27", {960, 480, 135, 255}, Figure::Circle, colours::blue};
    Shape otherDot{"Shape28", {3840, 480, 135, 255}, Figure::Circle, colours::green};
    NoteFixture notes;

    explicit TickElements(ElementObserver* observer = nullptr)
    {
        pollTimer.setEnabled(true);
        cwDot.setVisible(false);
        otherDot.setVisible(false);
        for (Element* element :
             std::initializer_list<Element*>{&pollTimer, &frequencyReadout, &vfoReadout,
                                             &modeReadout, &marker, &cwDot, &otherDot})
            element->setObserver(observer);
        for (const auto& label : notes.labels)
            label->setObserver(observer);
    }
    TickElements(const TickElements&) = delete;
    TickElements& operator=(const TickElements&) = delete;

    TuningMarker tuningMarker() { return {marker, cwDot, otherDot}; }
    TickDisplay display()
    {
        return {pollTimer, frequencyReadout, vfoReadout, modeReadout, tuningMarker(), notes.notes};
    }
};
