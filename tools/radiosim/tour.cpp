// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tour.h"

std::string_view tourScript()
{
    // The mode goes first at each stop, so the display does not show the new frequency with
    // the previous stop's mode for long.
    static constexpr std::string_view script = R"(# radiosim tour
vfo A
# 160 m: the CW dot, then the other dot
mode CW
freq 1.810000    # 1.810 QRP CW calling
wait 3
mode LSB
freq 1.845000    # intercontinental window
wait 3
freq 1.900000
wait 3
# 80 m
mode CW
freq 3.505000    # CW DX window
wait 3
mode FSK
freq 3.590000    # data, RTTY DX
wait 3
mode LSB
freq 3.790000    # DX window
wait 3
# 40 m
mode CW
freq 7.040000    # RTTY DX and QRP CW calling
wait 3
mode FSK
freq 7.090000    # data
wait 3
mode USB-D
freq 7.074000    # FT8, in a data mode the radio answers as a letter
wait 3
# 30 m
mode CW
freq 10.106000   # QRP CW calling
wait 3
# 20 m
mode FSK
freq 14.070000   # data
wait 3
mode CW
freq 14.100000   # beacons
wait 3
mode USB
freq 14.230000   # SSTV calling
wait 3
# 17 m
mode FSK
freq 18.100000   # data
wait 3
# 15 m
mode CW
freq 21.060000   # QRP CW calling
wait 3
mode USB
freq 21.300000   # no note here
wait 3
# 12 m
mode FSK
freq 24.920000   # data
wait 3
# 10 m, lower row
mode USB
freq 28.385000   # QRP SSB calling
wait 3
# 10 m, upper row
mode AM
freq 29.000000   # AM
wait 3
mode FM
freq 29.600000   # FM simplex
wait 3
# 6 m
mode USB
freq 50.125000
wait 3
# VFO B receives: the readout names it and the marker follows its frequency
freqb 7.171000   # SSTV
vfo B
wait 3
vfo A
# 2 m on a radio that covers it: on no row, and every digit in the readout
mode USB
freq 144.300000
wait 3
# on no row: the marker goes to the left end of the row it stood on, every note hides
freq 5.000000
wait 3
)";
    return script;
}
