// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rundisplay.h"

#include <string_view>

#ifndef RADIO_SERIAL_DEVICE
#error "RADIO_SERIAL_DEVICE names port 1, the radio's serial device, or is empty"
#endif

namespace {

// Port 1: the device the build named, or else the first serial port found on the machine.
constexpr std::string_view namedDevice = RADIO_SERIAL_DEVICE;

} // namespace

int main(int argc, char* argv[])
{
    return runDisplay(argc, argv,
                      namedDevice.empty() ? PortSearch::machine()
                                          : PortSearch::pinned(std::string(namedDevice)));
}
