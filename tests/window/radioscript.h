#pragma once

#include "dialwindow.h"
#include "scriptedline.h"
#include "steppedpolling.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

// The window on a scripted radio line, its poll ticks stepped by the test.
struct ScriptedWindow
{
    ScriptedLine line;
    SteppedPolling polling{line};
    DialWindow window{line, polling};

    // One tick; then the window applies the answers and the queued repaints run, as they would
    // once the answers reach the window's thread.
    void tick()
    {
        polling.step();
        QCoreApplication::processEvents();
    }
};

// One tick of a radio answering VFO A (or B), the frequency in whole hertz and a mode digit.
inline void tuneTo(ScriptedWindow& window, long hertz, char mode = '3', char vfo = '0')
{
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "F%c%011ld;", vfo == '0' ? 'A' : 'B', hertz);
    window.line.answer(std::string("FR") + vfo + ";");
    window.line.answer(frequency);
    window.line.answer(std::string("MD") + mode + ";");
    window.tick();
}
