// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string_view>

// The built-in tour, in the script language: every band row from 160 m to 6 m, a choice of
// band-plan note windows, both 160 m mode dots, a data mode, VFO B once, 2 m and a frequency on
// no row, three seconds a stop, over and over. A person watching sees the marker jump, the notes
// come and go and the 160 m dot change colour.
std::string_view tourScript();
