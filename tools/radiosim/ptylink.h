// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "serialline.h"

#include <optional>
#include <string>

// The radio's end of a pseudo-terminal, with a symbolic link to the other end that the display
// opens as its serial port.
//
// The simulator holds the terminal end open itself: with nobody on that end the master reads
// EIO at once, and a read loop on it would spin while the display has the line closed.
class PtyLink
{
public:
    PtyLink() = default;
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;
    ~PtyLink();

    // Opens the pseudo-terminal, sets its terminal end raw at the radio's speed and stop bits,
    // 8 data bits, no parity, and puts the link at `linkPath`, replacing a symbolic link there
    // but nothing else. Empty on success, else why.
    std::optional<std::string> open(const std::string& linkPath, const LineSettings& radioLine);

    // The speed and stop bits whoever holds the terminal end has set, read from the master side,
    // which sees the terminal end's settings. Speed 0 once hung up, or at a speed with no number.
    LineSettings lineSettings() const;

    // Non-blocking; -1 once hung up.
    int master() const { return m_master; }
    const std::string& terminalName() const { return m_terminalName; }

    // Closes both ends, so whoever has the terminal open sees the line hang up, and removes
    // the link.
    void hangup();

private:
    void removeLink();

    int m_master = -1;
    int m_terminal = -1;
    std::string m_terminalName;
    std::string m_linkPath;
};
