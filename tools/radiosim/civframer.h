// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Cuts the bytes arriving on a CI-V bus into frames: two or more FE, the addresses, the command
// and its data, FD. Bytes outside a frame (an ASCII command, noise) are dropped; so is a frame
// cut off by a new FE FE, one with the jammer code FC in it and one longer than any command.
class CivFramer
{
public:
    static constexpr std::size_t maxFrameLength = 32;

    // The frames completed by these bytes, in order, each as FE FE ... FD with two FE.
    std::vector<std::string> feed(std::string_view bytes);

    // Forgets a frame begun, as noise on the line spoils it.
    void clear() { m_pending.clear(); }

private:
    std::string m_pending; // FE FE and what has followed it
};
