// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "dialwindow.h"
#include "facepainter.h"
#include "facepanel.h"
#include "scriptedline.h"
#include "steppedpolling.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <string>

// The window on a scripted radio line, its poll ticks stepped by the test. Built off screen: the
// window tests run on the offscreen platform.
struct ScriptedWindow
{
    ScriptedLine line;
    SteppedPolling polling{line};
    DialWindow window{polling};

    // One tick; then the window applies the answers and the queued repaints run, as they would
    // once the answers reach the window's thread.
    void tick()
    {
        polling.step();
        QCoreApplication::processEvents();
    }
};

// One tick of a radio answering VFO A (or B), the frequency in whole hertz and a mode digit.
inline void tuneTo(ScriptedWindow& scripted, long hertz, char mode = '3', char vfo = '0')
{
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "F%c%011ld;", vfo == '0' ? 'A' : 'B', hertz);
    scripted.line.answer(std::string("FR") + vfo + ";");
    scripted.line.answer(frequency);
    scripted.line.answer(std::string("MD") + mode + ";");
    scripted.tick();
}

// The window after Load, for pixel probes of its panel.
struct LoadedWindow : ScriptedWindow
{
    LoadedWindow() { window.load(); }

    // The panel as it would show on the screen.
    QImage renderPanel()
    {
        return window.panel().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage tunedTo(long hertz)
    {
        tuneTo(*this, hertz);
        return renderPanel();
    }
};

// The pixel of a rendered panel under a point given in twips of the panel.
inline QColor pixelAt(const QImage& panel, double xTwips, double yTwips)
{
    return panel.pixelColor(int(xTwips / facepaint::twipsPerPixel),
                            int(yTwips / facepaint::twipsPerPixel));
}

// The face's colours as the panel paints them.
namespace painted {
inline const QColor red = facepaint::toColour(colours::red);
inline const QColor paleYellow = facepaint::toColour(colours::paleYellow);
inline const QColor grey = facepaint::toColour(colours::grey);
} // namespace painted
