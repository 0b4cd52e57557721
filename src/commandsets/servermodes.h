// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "tickanswers.h"

#include <array>
#include <string_view>

// A rig server's name for a mode and what the display shows for the same mode read directly.
struct ServerMode
{
    std::string_view serverName;
    std::string_view modeText;
    std::string_view modeClass;
};

// rigctld's names that differ from the display's: its packet modes are the data modes of their
// sideband or FM, CWR and RTTYR the reversed ones. flrig passes the radio's own names, which are
// those the display shows for the radio's set (serverMode below finds them in the sets' tables).
inline constexpr std::array<ServerMode, 8> serverModeNames{{
    {"CWR", "CW-R", "CW"},
    {"RTTYR", "RTTY-R", "not cw"},
    {"PKTUSB", "USB-D", "not cw"},
    {"PKTLSB", "LSB-D", "not cw"},
    {"PKTFM", "FM-D", "not cw"},
    {"PKTAM", "AM-D", "not cw"},
    {"FMN", "FM-N", "not cw"},
    {"PSKR", "PSK-R", "not cw"},
}};

// What the display shows for a server's mode name: from the table above, or else the mode of a
// command set that the display calls by that name ("USB", "CW-R", "DATA-U"). Empty text and
// class for a name it knows nowhere.
ModeReading serverMode(std::string_view name);
