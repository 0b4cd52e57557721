#include "polltick.h"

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

TickAnswers exchangeTick(SerialLine& line)
{
    TickAnswers answers;
    answers.vfo = ReadReceiveVfo(line);
    if (!answers.vfo)
        return answers;
    answers.frequency = ReadFrequency(line, answers.vfo->frequencyCommand);
    if (!answers.frequency)
        return answers;
    answers.mode = ReadMode(line);
    return answers;
}

void applyTick(const TickAnswers& answers, const TickDisplay& display)
{
    if (!display.pollTimer.enabled() || !answers.vfo)
        return;

    TuningReading reading;
    reading.vfoText = answers.vfo->vfoText;
    reading.frequencyCommand = answers.vfo->frequencyCommand;
    // Shown even when the frequency went unanswered, so the operator still sees the VFO the
    // radio reported.
    display.vfoReadout.setText(reading.vfoText);

    if (!answers.frequency)
        return;
    reading.frequency = *answers.frequency;

    display.frequencyReadout.setText(frequencyText(reading.frequency));
    const std::size_t width =
        reading.frequency < narrowBelowMhz ? narrowReadoutWidth : readoutWidth;
    // Padded in the readout itself, one zero per pass, reading back what it holds each time.
    while (display.frequencyReadout.text().size() < width)
        display.frequencyReadout.setText(display.frequencyReadout.text() + "0");
    reading.frequencyReadoutText = display.frequencyReadout.text();

    const double markerScale = fullMarkerScale;

    if (!answers.mode)
        return;
    reading.modeText = answers.mode->modeText;
    reading.modeClass = answers.mode->modeClass;
    display.modeReadout.setText(reading.modeText);

    // The dial follows the number, never the padded text.
    PlaceTuningMarker(reading.frequency, reading.modeClass, markerScale, display.marker);
    UpdateBandPlanNotes(reading.frequency, display.notes);
}

void PollTick::run()
{
    if (!m_display.pollTimer.enabled())
        return;
    applyTick(exchangeTick(m_line), m_display);
}
