#include "polltick.h"

#include "catexchanges.h"
#include "element.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace {

// Five decimals below 100 MHz: "14.07000" is eight characters, "7.02500" seven.
constexpr std::size_t readoutWidth = 8;
constexpr std::size_t narrowReadoutWidth = 7;
constexpr double narrowBelowMhz = 10;

// Every row is entered with the full scale; the 10 m and 6 m rows compress it themselves.
constexpr double fullMarkerScale = 1;

} // namespace

std::string frequencyText(double frequency)
{
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // so whole-hertz values show no binary noise (14.07, not 14.069999999999999).
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), frequency,
                                      std::chars_format::fixed);
    std::string text(buffer.data(), result.ptr);
    // A whole number of MHz still needs its point, or the zero padding would multiply it.
    if (text.find('.') == std::string::npos)
        text += '.';
    return text;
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
