// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// How long a full paint of the window takes (face panel with everything on it, readouts and
// buttons), at one and at two device pixels a pixel: the window is rendered into an image of
// the format an X server of depth 24 gives the window's backing store, as an expose repaints it.
// The face shows 14.07 MHz in CW, set by one poll tick against a scripted radio. Prints figures;
// asserts nothing.
//
//   bench_facepaint [--paints N]     (default 300 at each density)
//
// The first paint at a density also makes what the panel keeps for that density (the backlight
// at the size drawn, glyphs at that size); it is printed apart from the steady paints.
#include "benchfigure.h"
#include "dialwindow.h"
#include "radioscript.h"
#include "rundisplay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

namespace {

double paintOnce(DialWindow& form, QImage& image)
{
    const auto start = Clock::now();
    form.render(&image);
    return Millis(Clock::now() - start).count();
}

void measure(DialWindow& form, double density, int paints)
{
    QImage image(form.size() * density, QImage::Format_RGB32);
    image.setDevicePixelRatio(density);
    const double first = paintOnce(form, image);
    std::vector<double> millis;
    for (int i = 0; i < paints; ++i)
        millis.push_back(paintOnce(form, image));
    std::sort(millis.begin(), millis.end());
    std::printf("full paint at %gx (%dx%d device pixels) over %d paints: median %.3f ms, "
                "90 %% %.3f ms, worst %.3f ms; first paint %.3f ms\n",
                density, image.width(), image.height(), paints, millis[millis.size() / 2],
                millis[millis.size() * 9 / 10], millis.back(), first);
    const std::string at = "paint_" + std::to_string(qRound(density)) + "x_";
    printFigure(at + "median", millis[millis.size() / 2], "ms");
    printFigure(at + "p90", millis[millis.size() * 9 / 10], "ms");
    printFigure(at + "worst", millis.back(), "ms");
    printFigure(at + "first", first, "ms");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("Full paint of the display's window at 1x and 2x.");
    options.addHelpOption();
    options.addOption({"paints", "Paints timed at each density (default 300).", "N", "300"});
    options.process(app);
    const int paints = std::max(1, options.value("paints").toInt());
    loadFaceResources();

    LoadedWindow loaded;
    tuneTo(loaded, 14'070'000);
    DialWindow& form = loaded.window;
    std::printf("platform %s, window %dx%d\n", qPrintable(QGuiApplication::platformName()),
                form.width(), form.height());
    for (const double density : {1.0, 2.0})
        measure(form, density, paints);
    return 0;
}
