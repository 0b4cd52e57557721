// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The poll tick against a radio that says anything at any moment (see fuzzline.h). After every
// tick each readout shows either what the window was built with or what a well-formed reply on
// the line carried, and a dial that moved agrees with the frequency and mode on show.

#include "catexchanges.h"
#include "element.h"
#include "fuzzline.h"
#include "polltick.h"
#include "steppedtick.h"
#include "tickelements.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Counts the changes of the dial's elements: the marker, the two 160 m dots, the notes.
class DialChanges final : public ElementObserver
{
public:
    void elementChanging(const Element&) override {}
    void elementChanged(const Element&) override { ++m_count; }
    int take() { return std::exchange(m_count, 0); }

private:
    int m_count = 0;
};

// The tests' tick elements as the window holds them before the first answer, with the dial's
// changes counted and the readouts' creation texts kept: a readout still showing one of those
// was never written.
struct FuzzDisplay
{
    DialChanges dialChanges; // outlives the elements that report to it
    TickElements elements;
    const std::string firstFrequency = elements.frequencyReadout.text();
    const std::string firstVfo = elements.vfoReadout.text();
    const std::string firstMode = elements.modeReadout.text();

    FuzzDisplay()
    {
        for (Element* element :
             std::initializer_list<Element*>{&elements.marker, &elements.cwDot, &elements.otherDot})
            element->setObserver(&dialChanges);
        for (const auto& label : elements.notes.labels)
            label->setObserver(&dialChanges);
    }
};

// The readout of a frequency reply: megahertz, a point and the six decimals of the hertz, the
// last one left off when it is 0 (14.07000, 7.02500, 14.070125).
std::string readoutOf(long long hertz)
{
    std::string text = std::to_string(hertz / 1'000'000) + '.';
    const std::string decimals = std::to_string(1'000'000 + hertz % 1'000'000).substr(1);
    text += decimals.back() == '0' ? decimals.substr(0, 5) : decimals;
    return text;
}

// The hertz whose readout this is, if it is one.
std::optional<long long> hertzOfReadout(std::string_view text)
{
    // Eleven digits of hertz leave at most five of megahertz.
    constexpr std::size_t mostMhzDigits = 5;
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || point > mostMhzDigits)
        return std::nullopt;
    const std::string_view decimals = text.substr(point + 1);
    if (decimals.size() < 5 || decimals.size() > 6)
        return std::nullopt;
    std::string digits = std::string(text.substr(0, point)) + std::string(decimals);
    if (decimals.size() == 5)
        digits += '0'; // the sixth decimal, left off
    long long hertz = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        hertz = hertz * 10 + (c - '0');
    }
    if (readoutOf(hertz) != text)
        return std::nullopt; // "14.070000" or a sign: no readout looks like that
    return hertz;
}

const ModeCode* modeWithText(std::string_view text)
{
    for (const ModeCode& mode : modeTable) {
        if (mode.modeText == text)
            return &mode;
    }
    return nullptr;
}

bool modeSeen(const SeenReplies& seen, std::string_view text)
{
    if (const ModeCode* mode = modeWithText(text))
        return seen.modeCodes.contains(mode->code);
    // An empty mode comes from any code outside the table.
    return text.empty() && std::any_of(seen.modeCodes.begin(), seen.modeCodes.end(), [](char code) {
               return std::none_of(modeTable.begin(), modeTable.end(),
                                   [code](const ModeCode& mode) { return mode.code == code; });
           });
}

// What the readouts showed before a tick.
struct Shown
{
    std::string frequency;
    std::string vfo;
    std::string mode;
};

void checkVfo(const FuzzDisplay& display, const SeenReplies& seen)
{
    const std::string& vfo = display.elements.vfoReadout.text();
    const bool carried = (vfo == "VFO A" && seen.vfoA) || (vfo == "VFO B" && seen.vfoB);
    if (vfo != display.firstVfo && !carried)
        fuzzFailure("VFO readout carried by no reply", vfo);
}

void checkFrequency(const FuzzDisplay& display, const Shown& before, const SeenReplies& seen)
{
    const std::string& readout = display.elements.frequencyReadout.text();
    const bool changed = readout != before.frequency;
    if (!changed && readout == display.firstFrequency)
        return;
    const auto hertz = hertzOfReadout(readout);
    if (!hertz)
        fuzzFailure("frequency readout is no reply's readout", readout);
    if (!changed) {
        if (!seen.frequencyA.contains(*hertz) && !seen.frequencyB.contains(*hertz))
            fuzzFailure("frequency readout carried by no reply", readout);
        return;
    }
    // Changed in this tick, so the VFO readout was written just before it: the frequency must
    // come from that VFO's reply.
    const std::string& vfo = display.elements.vfoReadout.text();
    if (vfo != "VFO A" && vfo != "VFO B")
        fuzzFailure("frequency written without a VFO", vfo);
    if (!(vfo == "VFO A" ? seen.frequencyA : seen.frequencyB).contains(*hertz))
        fuzzFailure("frequency readout carried by no reply for its VFO", readout);
}

void checkMode(const FuzzDisplay& display, const SeenReplies& seen)
{
    const std::string& mode = display.elements.modeReadout.text();
    if (mode != display.firstMode && !modeSeen(seen, mode))
        fuzzFailure("mode readout carried by no reply", mode);
}

// A tick that wrote the mode or moved the dial placed the dial for the frequency and mode it
// shows: placing it again for them changes nothing.
void checkDial(FuzzDisplay& display, const Shown& before)
{
    TickElements& elements = display.elements;
    const bool moved = display.dialChanges.take() > 0;
    if (!moved && elements.modeReadout.text() == before.mode)
        return;
    const std::string& readout = elements.frequencyReadout.text();
    const auto hertz = hertzOfReadout(readout);
    if (!hertz)
        fuzzFailure("dial moved without a frequency readout", readout);
    const std::string& mode = elements.modeReadout.text();
    const ModeCode* code = modeWithText(mode);
    if (!code && !mode.empty())
        fuzzFailure("dial moved without a mode readout", mode);
    const double frequency = static_cast<double>(*hertz) / 1e6;
    PlaceTuningMarker(frequency, code ? code->modeClass : std::string_view{}, 1,
                      elements.tuningMarker());
    UpdateBandPlanNotes(frequency, elements.notes.notes);
    if (display.dialChanges.take() > 0)
        fuzzFailure("dial disagrees with the readouts", readout + " " + mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzLine line({data, size});
    FuzzDisplay display;
    SteppedTick tick(line, display.elements.display());
    // Until every chunk has arrived, then once more on a silent line.
    for (bool last = false; !last; line.pause()) {
        last = line.drained();
        const TickElements& elements = display.elements;
        const Shown before{elements.frequencyReadout.text(), elements.vfoReadout.text(),
                           elements.modeReadout.text()};
        tick.run();
        checkVfo(display, line.seen());
        checkFrequency(display, before, line.seen());
        checkMode(display, line.seen());
        checkDial(display, before);
    }
    return 0;
}
