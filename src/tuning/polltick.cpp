// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "polltick.h"

#include "element.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace {

// Below 10 MHz the readout is seven characters wide ("7.02500"), from 10 MHz eight ("14.07000");
// a radio that also covers 2 m and above gets one more for each further digit ("1296.20000").
constexpr std::size_t narrowReadoutWidth = 7;
constexpr double narrowBelowMhz = 10;
constexpr long long hertzPerMhz = 1'000'000;

// Every row is entered with the full scale; the 10 m and 6 m rows compress it themselves.
constexpr double fullMarkerScale = 1;

} // namespace

std::optional<double> dialFrequency(const TickAnswers& answers)
{
    if (!answers.mode)
        return std::nullopt;
    return answers.frequency;
}

ShownAnswers ShownAnswers::after(const TickAnswers& answers) const
{
    ShownAnswers next = *this;
    if (answers.vfo)
        next.vfo = answers.vfo;
    if (answers.frequency)
        next.frequency = answers.frequency;
    if (answers.mode)
        next.mode = answers.mode;
    if (const auto dial = ::dialFrequency(answers))
        next.dialFrequency = dial;
    return next;
}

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

std::size_t readoutWidth(double frequency)
{
    std::size_t width = narrowReadoutWidth;
    for (double decade = narrowBelowMhz; frequency >= decade; decade *= 10)
        ++width;
    return width;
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
    const std::size_t width = readoutWidth(reading.frequency);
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
    if (const auto dial = dialFrequency(answers)) {
        PlaceTuningMarker(*dial, reading.modeClass, markerScale, display.marker);
        UpdateBandPlanNotes(*dial, display.notes);
    }
}
