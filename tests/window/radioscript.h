#pragma once

#include "form1.h"
#include "scriptedline.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

// One tick of a radio answering VFO A (or B), the frequency in whole hertz and a mode digit;
// then the queued repaints run, as they would once the tick handler returns.
inline void tuneTo(ScriptedLine& line, Form1& form, long hertz, char mode = '3', char vfo = '0')
{
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "F%c%011ld;", vfo == '0' ? 'A' : 'B', hertz);
    line.answer(std::string("FR") + vfo + ";");
    line.answer(frequency);
    line.answer(std::string("MD") + mode + ";");
    form.timer1Timer();
    QCoreApplication::processEvents();
}
