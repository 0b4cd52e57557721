// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "bandplannotes.h"

#include "element.h"

namespace {
// Short names for the two bound kinds, used only to keep the rows of the bandPlanNotes table below
// compact; the unnamed namespace keeps them private to this file.
constexpr Bound in = Bound::Inclusive;
constexpr Bound ex = Bound::Exclusive;
} // namespace

// Where two windows meet, the kinds of the two bounds give the shared frequency to exactly one
// note, so at most one note is lit at a time. The kinds are part of the band plan: they are not
// uniform on purpose (1.84 belongs to the lower note, 10.14 to the upper one).
const std::array<BandPlanNote, noteCount> bandPlanNotes{{
    {"lblCWDataNB1",
     "1.800-1.830: CW, Data, NB modes (1.830-1.840: intercontinental QSOs only); 1.810: QRP CW "
     "Calling",
     1.8, in, 1.84, in},
    {"lblCWPHWB1", "1.840-1.850: CW, Data, SSTV, WB modes (intercontinental QSOs only)", 1.84, ex,
     1.85, in},
    {"lblCWPHWB2", "1.850-2.000: CW, phone, SSTV, WB modes", 1.85, ex, 2, in},
    {"lblCWDX1", "3.500-3.510: CW DX Window", 3.5, in, 3.51, in},
    {"lblData1", "3.580-3.620: Data (3.590: RTTY DX)", 3.58, in, 3.62, in},
    {"lblAutoData1", "3.620-3.635: Automatically controlled data stations", 3.62, ex, 3.635, in},
    {"lblQRPNov1", "3.710: QRP Novice/Tech CW Calling", 3.709, in, 3.711, ex},
    {"lblPHDXWin1", "3.790-3.800: DX Window", 3.79, in, 3.8, in},
    {"lblSSTV1", "3.845: SSTV Calling", 3.844, in, 3.846, ex},
    {"lblAM1", "3.885: AM Calling", 3.884, in, 3.886, ex},
    {"lblQRPSSB1", "3.985: QRP SSB Calling", 3.984, in, 3.986, ex},
    {"lblQRPCWRTTYDX1", "7.040: RTTY DX and QRP CW Calling", 7.039, in, 7.041, ex},
    {"lblData2", "7.080-7.100: Data", 7.08, in, 7.1, in},
    {"lblAutoData2", "7.100-7.105: Automatically controlled data stations", 7.1, ex, 7.105, ex},
    {"lblQRPNov2", "7.110: QRP Novice/Tech CW Calling", 7.109, in, 7.111, ex},
    {"lblSSTV2", "7.171: SSTV", 7.17, in, 7.172, ex},
    {"lblQRPSSB2", "7.285: QRP SSB Calling", 7.284, in, 7.286, ex},
    {"lblAM2", "7.290: AM Calling", 7.289, in, 7.291, ex},
    {"lblQRPCW1", "10.106: QRP CW Calling", 10.105, in, 10.107, ex},
    {"lblData3", "10.130-10.140: Data", 10.13, in, 10.14, ex},
    {"lblAutoData3", "10.140-10.150: Automatically controlled data stations", 10.14, in, 10.15, ex},
    {"lblQRPCW2", "14.060: QRP CW Calling", 14.059, in, 14.061, ex},
    {"lblData4", "14.070-14.095: Data", 14.07, in, 14.095, ex},
    {"lblAutodata4", "14.095-14.0995: Automatically controlled data stations", 14.095, in, 14.0995,
     ex},
    {"lblBeacon1", "14.100: IBP/NCDXF Beacons", 14.0995, in, 14.1005, ex},
    {"lblAutoData5", "14.1005-14.112: Automatically controlled data stations", 14.1005, in, 14.112,
     ex},
    {"lblSSTV3", "14.230: SSTV Calling", 14.229, in, 14.231, ex},
    {"lblQRPSSB3", "14.285: QRP SSB Calling", 14.284, in, 14.286, ex},
    {"lblAM3", "14.286: AM Calling", 14.286, in, 14.287, ex},
    {"lblData5", "18.100-18.105: Data", 18.1, in, 18.105, ex},
    {"lblAutoData6", "18.105-18.110: Automatically controlled data stations", 18.105, in, 18.11,
     ex},
    {"lblQRPCW3", "21.060: QRP CW Calling", 21.059, in, 21.061, ex},
    {"lblData6", "21.070-21.090: Data", 21.07, in, 21.09, ex},
    {"lblAutoData7", "21.090-21.100: Automatically controlled data stations", 21.09, in, 21.1, ex},
    {"lblSSTV4", "21.340: SSTV", 21.339, in, 21.341, ex},
    {"lblQRPSSB4", "21.385: QRP SSB Calling", 21.384, in, 21.386, ex},
    {"lblData7", "24.920-24.925: Data", 24.92, in, 24.925, ex},
    {"lblAutoData8", "24.925-24.930: Automatically controlled data stations", 24.925, in, 24.93,
     ex},
    {"lblQRPCW4", "28.060: QRP CW Calling", 28.059, in, 28.061, ex},
    {"lblData8", "28.070-28.120: Data", 28.07, in, 28.12, ex},
    {"lblAutoData9", "28.120-28.189: Automatically controlled data stations", 28.12, in, 28.189,
     ex},
    {"lblBeacon2", "28.190-28.225: Beacons", 28.19, in, 28.225, ex},
    {"lblQRPSSB5", "28.385:  QRP SSB Calling Frequency", 28.384, in, 28.386, in},
    {"lblSSTV5", "28.680: SSTV", 28.679, in, 28.681, ex},
    {"lblAM4", "29.000-29.200: AM", 29, in, 29.2, ex},
    {"lblSat1", "29.300-29.510: Satellite downlinks", 29.3, in, 29.51, ex},
    {"lblRepeaterIn1", "29.520-29.580: Repeater inputs", 29.52, in, 29.58, ex},
    {"lblFMSimplex1", "29.600 FM Simplex", 29.599, in, 29.601, ex},
    {"lblRepeaterOut1", "29.620-29.680: Repeater outputs", 29.62, in, 29.68, ex},
}};

// A frequency equal to a bound counts as inside only when that bound is Inclusive. For example,
// 3.62 is held by lblData1 (upper 3.62 inclusive) but not by lblAutoData1 (lower 3.62 exclusive),
// while 10.14 goes the other way: lblData3 ends exclusive and lblAutoData3 starts inclusive.
bool BandPlanNote::holds(double frequency) const
{
    // Exclusive lower bounds use a strict comparison, so a frequency equal to a shared edge falls
    // to the window below unless this bound is Inclusive. Frequencies are compared as exact
    // doubles, with no tolerance.
    const bool aboveLower =
        lowerKind == Bound::Inclusive ? frequency >= lowerBound : frequency > lowerBound;
    // The upper bound mirrors the lower one: an Exclusive bound rejects the edge itself, e.g.
    // 14.095 fails lblData4 and passes lblAutodata4.
    const bool belowUpper =
        upperKind == Bound::Inclusive ? frequency <= upperBound : frequency < upperBound;
    // Both sides must pass, so a NaN frequency, for which every comparison is false, lights no
    // note, and a window whose lower bound lies above its upper bound would never hold.
    return aboveLower && belowUpper;
}

// Label i is driven by note i, so the labels must follow the order of bandPlanNotes, and each
// pointer must refer to a live Label, as all are dereferenced unchecked. readDial later recovers
// the lit note from the position of the visible label, which depends on the same order. A
// frequency outside every window hides all the labels.
void UpdateBandPlanNotes(double frequency, const NoteLabels& notes)
{
    // Every label is written on every call, so a note never outlives the frequency that lit it.
    for (std::size_t index = 0; index < noteCount; ++index)
        notes[index]->setVisible(bandPlanNotes[index].holds(frequency));
}
