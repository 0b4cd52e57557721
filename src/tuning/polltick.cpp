#include "polltick.h"

#include "catexchanges.h"
#include "element.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace {

// Five decimals below 100 MHz: "14.07000" is eight characters, "7.02500" seven.
constexpr std::size_t readoutWidth = 8;
constexpr std::size_t narrowReadoutWidth = 7;
constexpr double narrowBelowMhz = 10;
constexpr long long hertzPerMhz = 1'000'000;

// Every row is entered with the full scale; the 10 m and 6 m rows compress it themselves.
constexpr double fullMarkerScale = 1;

} // namespace

std::string frequencyText(double frequency)
{
    // The radio reports whole hertz, so the shortest decimal that gives the value back is the
    // hertz figure with the point before its last six digits and no trailing zeros (14.07, not
    // 14.069999999999999). Formed from the integer: the shortest-digits conversion of a double
    // (std::to_chars) would keep a large stretch of the C++ library resident for this alone.
    const long long hertz = std::llround(frequency * hertzPerMhz);
    std::string fraction = std::to_string(hertzPerMhz + hertz % hertzPerMhz).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    // A whole number of MHz still gets its point, or the zero padding would multiply it.
    return std::to_string(hertz / hertzPerMhz) + '.' + fraction;
}

void PollTick::run()
{
    if (!m_display.timer1.enabled())
        return;

    TuningReading reading;

    const auto vfo = ReadReceiveVfo(m_line);
    if (!vfo)
        return;
    reading.vfoText = vfo->vfoText;
    reading.frequencyCommand = vfo->frequencyCommand;
    // Shown before the frequency is asked for, so a silent second exchange still leaves the
    // operator with the VFO the radio reported.
    m_display.text2.setText(reading.vfoText);

    const auto frequency = ReadFrequency(m_line, reading.frequencyCommand);
    if (!frequency)
        return;
    reading.frequency = *frequency;

    m_display.text1.setText(frequencyText(reading.frequency));
    const std::size_t width =
        reading.frequency < narrowBelowMhz ? narrowReadoutWidth : readoutWidth;
    // Padded in the readout itself, one zero per pass, reading back what it holds each time.
    while (m_display.text1.text().size() < width)
        m_display.text1.setText(m_display.text1.text() + "0");
    reading.frequencyReadoutText = m_display.text1.text();

    const double markerScale = fullMarkerScale;

    const auto mode = ReadMode(m_line);
    if (!mode)
        return;
    reading.modeText = mode->modeText;
    reading.modeClass = mode->modeClass;
    m_display.text3.setText(reading.modeText);

    // The dial follows the number, never the padded text.
    PlaceTuningMarker(reading.frequency, reading.modeClass, markerScale, m_display.marker);
    UpdateBandPlanNotes(reading.frequency, m_display.notes);
}
