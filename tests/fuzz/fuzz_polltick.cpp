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

#include <cstddef>
#include <cstdint>
#include <deque>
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

// The elements a tick reads and writes, as the window holds them before the first answer.
struct TickElements
{
    Timer timer1{"Timer1", 100};
    TextBox text1{"Text1", {}, firstFrequency, {}};
    TextBox text2{"Text2", {}, firstVfo, {}};
    TextBox text3{"Text3", {}, firstMode, {}};
    Line line12{"Line12", {1200, 2160, 1200, 2640}, colours::red, 2};
    Shape shape27{"Shape27", {}, Figure::Circle, colours::green};
    Shape shape28{"Shape28", {}, Figure::Circle, colours::magenta};
    std::deque<Label> labels;
    NoteLabels notes{};
    DialChanges dialChanges;

    static constexpr std::string_view firstFrequency = "10.14000";
    static constexpr std::string_view firstVfo = "Text2";
    static constexpr std::string_view firstMode = "Text3";

    TickElements()
    {
        timer1.setEnabled(true);
        for (std::size_t index = 0; index < noteCount; ++index) {
            const BandPlanNote& note = bandPlanNotes[index];
            notes[index] =
                &labels.emplace_back(note.element, TwipRect{}, note.caption, LabelStyle{});
            notes[index]->setVisible(false);
            notes[index]->setObserver(&dialChanges);
        }
        for (Element* element : std::initializer_list<Element*>{&line12, &shape27, &shape28}) {
            element->setVisible(element == &line12);
            element->setObserver(&dialChanges);
        }
    }
    TuningMarker marker() { return {line12, shape27, shape28}; }
    TickDisplay display() { return {timer1, text1, text2, text3, marker(), notes}; }
};

// The readout of a frequency reply: megahertz, a point and the six decimals of the hertz, the
// last one left off when it is 0 (14.07000, 7.02500, 14.070125).
std::string readoutOf(long hertz)
{
    std::string text = std::to_string(hertz / 1'000'000) + '.';
    const std::string decimals = std::to_string(1'000'000 + hertz % 1'000'000).substr(1);
    text += decimals.back() == '0' ? decimals.substr(0, 5) : decimals;
    return text;
}

// The hertz (modulo 10^8) whose readout this is, if it is one.
std::optional<long> hertzOfReadout(std::string_view text)
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || point > 2)
        return std::nullopt;
    const std::string_view decimals = text.substr(point + 1);
    if (decimals.size() < 5 || decimals.size() > 6)
        return std::nullopt;
    std::string digits = std::string(text.substr(0, point)) + std::string(decimals);
    if (decimals.size() == 5)
        digits += '0'; // the sixth decimal, left off
    long hertz = 0;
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
        return seen.modeCodes.test(static_cast<std::size_t>(mode->code));
    // An empty mode comes from any code outside the table.
    return text.empty() && (seen.modeCodes.test(0) || seen.modeCodes.test(8));
}

// What the readouts showed before a tick.
struct Shown
{
    std::string frequency;
    std::string vfo;
    std::string mode;
};

void checkVfo(const TickElements& display, const SeenReplies& seen)
{
    const std::string& vfo = display.text2.text();
    const bool carried = (vfo == "VFO A" && seen.vfoA) || (vfo == "VFO B" && seen.vfoB);
    if (vfo != TickElements::firstVfo && !carried)
        fuzzFailure("VFO readout carried by no reply", vfo);
}

void checkFrequency(const TickElements& display, const Shown& before, const SeenReplies& seen)
{
    const std::string& readout = display.text1.text();
    const bool changed = readout != before.frequency;
    if (!changed && readout == TickElements::firstFrequency)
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
    const std::string& vfo = display.text2.text();
    if (vfo != "VFO A" && vfo != "VFO B")
        fuzzFailure("frequency written without a VFO", vfo);
    if (!(vfo == "VFO A" ? seen.frequencyA : seen.frequencyB).contains(*hertz))
        fuzzFailure("frequency readout carried by no reply for its VFO", readout);
}

void checkMode(const TickElements& display, const SeenReplies& seen)
{
    const std::string& mode = display.text3.text();
    if (mode != TickElements::firstMode && !modeSeen(seen, mode))
        fuzzFailure("mode readout carried by no reply", mode);
}

// A tick that wrote the mode or moved the dial placed the dial for the frequency and mode it
// shows: placing it again for them changes nothing.
void checkDial(TickElements& display, const Shown& before)
{
    const bool moved = display.dialChanges.take() > 0;
    if (!moved && display.text3.text() == before.mode)
        return;
    const auto hertz = hertzOfReadout(display.text1.text());
    if (!hertz)
        fuzzFailure("dial moved without a frequency readout", display.text1.text());
    const std::string& mode = display.text3.text();
    const ModeCode* code = modeWithText(mode);
    if (!code && !mode.empty())
        fuzzFailure("dial moved without a mode readout", mode);
    const double frequency = static_cast<double>(*hertz) / 1e6;
    PlaceTuningMarker(frequency, code ? code->modeClass : std::string_view{}, 1, display.marker());
    UpdateBandPlanNotes(frequency, display.notes);
    if (display.dialChanges.take() > 0)
        fuzzFailure("dial disagrees with the readouts", display.text1.text() + " " + mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzLine line({data, size});
    TickElements display;
    // Until every chunk has arrived, then once more on a silent line.
    for (bool last = false; !last; line.pause()) {
        last = line.drained();
        const Shown before{display.text1.text(), display.text2.text(), display.text3.text()};
        // One firing of the poll timer, exchanges and writes on this thread.
        applyTick(exchangeTick(line), display.display());
        checkVfo(display, line.seen());
        checkFrequency(display, before, line.seen());
        checkMode(display, line.seen());
        checkDial(display, before);
    }
    return 0;
}
