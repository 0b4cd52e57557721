// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "dialreading.h"

#include "element.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

std::optional<double> readoutFrequency(std::string_view readout)
{
    double frequency = 0;
    const char* end = readout.data() + readout.size();
    const auto [stop, error] = std::from_chars(readout.data(), end, frequency);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return frequency;
}

const BandRow* rowUnderMarker(const Line& marker, std::string_view frequencyReadout)
{
    // The marker's height says which row it stands on: no two rows share a top and bottom.
    const auto row = std::find_if(bandRows.begin(), bandRows.end(), [&marker](const BandRow& r) {
        return marker.y1() == static_cast<float>(r.markerTop) &&
               marker.y2() == static_cast<float>(r.markerBottom);
    });
    if (row == bandRows.end())
        return nullptr;
    // Off every row the tick sends the marker to the left end of the row it stood on, which is
    // also where that row's lowest frequency stands. Only there must the readout tell them apart.
    if (marker.x1() != dialX(0, row->markerScale))
        return &*row;
    const std::optional<double> frequency = readoutFrequency(frequencyReadout);
    return frequency && row->holds(*frequency) ? &*row : nullptr;
}

} // namespace

DialReading readDial(const Line& marker, std::string_view frequencyReadout, const NoteLabels& notes)
{
    DialReading reading;
    reading.row = rowUnderMarker(marker, frequencyReadout);
    // No two note windows overlap, so at most one label is lit.
    const auto lit = std::find_if(notes.begin(), notes.end(),
                                  [](const Label* label) { return label->visible(); });
    if (lit != notes.end())
        reading.note = &bandPlanNotes[static_cast<std::size_t>(lit - notes.begin())];
    return reading;
}

std::string dialText(const DialReading& reading)
{
    std::string text = reading.row ? std::string(reading.row->rowLabel) + " metre band"
                                   : std::string("On no band");
    if (reading.note) {
        text += ". ";
        text += reading.note->caption;
    }
    return text;
}
