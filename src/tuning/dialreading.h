// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "bandplannotes.h"
#include "bandrows.h"

#include <string>
#include <string_view>

class Line;

// What the dial shows, as an operator reads it off the face: the row the marker stands on and
// the band-plan note that is lit. Either may be absent.
struct DialReading
{
    const BandRow* row = nullptr;
    const BandPlanNote* note = nullptr;
};

// Reads the dial back from the elements the tick wrote: the marker, the frequency readout's text
// and the note labels. Nothing of the tuning is worked out a second time.
DialReading readDial(const Line& marker, std::string_view frequencyReadout,
                     const NoteLabels& notes);

// The reading in words for a screen reader: "20 metre band. 14.070-14.095: Data",
// "40 metre band", or "On no band" when the frequency lies on no row.
std::string dialText(const DialReading& reading);
