#pragma once

#include "bandplannotes.h"
#include "bandrows.h"

#include <string>
#include <string_view>

class SerialLine;
class TextBox;
class Timer;

// What one tick learns from the radio; rebuilt from nothing on every tick.
struct TuningReading
{
    std::string_view vfoText;
    std::string_view frequencyCommand;
    double frequency = 0;
    std::string frequencyReadoutText;
    std::string_view modeText;
    std::string_view modeClass;
};

// The elements a tick reads and writes, resolved once by name.
struct TickDisplay
{
    Timer& timer1;
    TextBox& text1; // frequency readout
    TextBox& text2; // VFO
    TextBox& text3; // mode
    TuningMarker marker;
    NoteLabels notes;
};

// The frequency as the readout first writes it: the shortest decimal that gives the value back,
// always with a decimal point ("14.07", "28."). The value is whole hertz, as the radio gives it.
std::string frequencyText(double frequency);

// The handler of Timer1: asks the radio for VFO, frequency and mode and drives the display.
// Ends silently at the first exchange that times out.
class PollTick
{
public:
    PollTick(SerialLine& line, TickDisplay display) : m_line(line), m_display(display) {}
    void run();

private:
    SerialLine& m_line;
    TickDisplay m_display;
};
